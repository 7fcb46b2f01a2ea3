/*
 * Fills the ad window with a picture, text and link, then opens it over the darkener. ShowAd sets
 * the content before showing the panel, so the previous ad is not seen; Hide closes the panel and
 * lifts the darkener.
 */
#include "platform/ui/jy_ad_popup.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace Tarkel::Jobyard::UI {

GB_REGISTER_COMPONENT(JYAdPopup);

void JYAdPopup::ShowAd(std::shared_ptr<engine::Texture> texture, const std::string& text, const std::string& url) {
    Set(std::move(texture), text, url);
    if (popupPanel) popupPanel->Show();
    if (darkener) darkener->Darken();
}

void JYAdPopup::Set(std::shared_ptr<engine::Texture> texture, const std::string& text, const std::string& url) {
    // Must be worked out before the move below, which leaves texture null; the label further down
    // needs the answer too.
    const bool hasPicture = texture != nullptr;
    if (zoomImage) {
        zoomImage->runtimeTexture = std::move(texture);
        zoomImage->SetEnabled(hasPicture);
    }
    if (noPictureLabel) noPictureLabel->SetActive(!hasPicture);
    if (descLabel) descLabel->text = text;
    if (openURL) openURL->URL = url;
    if (visitButton) visitButton->SetActive(!url.empty());
}

void JYAdPopup::Hide() {
    if (popupPanel) popupPanel->Hide();
    if (darkener) darkener->UnDarken();
}

void JYAdPopup::VisitLink_OnClick() {
    if (openURL) openURL->Launch();
}

}  // namespace Tarkel::Jobyard::UI
