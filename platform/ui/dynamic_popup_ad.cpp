/*
 * Puts a loaded advertisement on a panel of its own and opens the sponsor's page on a tap. The
 * default picture is set at start and gives way to the loaded one in SetMainTexture; ShowAd and
 * HideAd switch the panel and the close control together.
 */
#include "platform/ui/dynamic_popup_ad.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(DynamicPopupAd);

void DynamicPopupAd::Start() {
    SetToDefaults();
    if (windowCloser) windowCloser->SetActive(false);
}

void DynamicPopupAd::SetToDefaults() {
    DynamicAd::SetToDefaults();
    if (image) image->runtimeTexture = NamedTexture(defaultMainImage);
}

void DynamicPopupAd::SetMainTexture(std::shared_ptr<engine::Texture> texture) {
    DynamicAd::SetMainTexture(texture);
    // Reads loadedMainImage, not the parameter, so the base class call has to come first.
    if (image) image->runtimeTexture = loadedMainImage;
}

void DynamicPopupAd::ShowAd() {
    if (auto* panel = GetComponent<UI::SimplePanel>()) panel->Show();
    if (windowCloser) windowCloser->SetActive(true);
}

void DynamicPopupAd::HideAd() {
    if (auto* panel = GetComponent<UI::SimplePanel>()) panel->Hide();
    if (windowCloser) windowCloser->SetActive(false);
}

void DynamicPopupAd::Visit_OnClick() {
    if (!openUrl) return;
    openUrl->pageTitle = loadedText;
    openUrl->URL = loadedSponsorURL;
    openUrl->Launch();
}

}  // namespace Tarkel::Jobyard
