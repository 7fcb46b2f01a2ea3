#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "engine/ui/widgets/raw_image.h"
#include "engine/ui/widgets/text.h"
#include "platform/ui/open_url.h"
#include "platform/ui/overlay_fade_controller.h"
#include "platform/ui/simple_panel.h"

namespace Tarkel::Jobyard::UI {

// The shared ad window: an ad's secondary picture, its text and a button to the sponsor's page.
// The button (visitButton) is hidden when the ad has no link; the picture frame shows
// noPictureLabel while there is no picture. While it is open the darkener, a layer over the whole
// screen below it, dims what lies behind (and catches its touches).
class JYAdPopup : public engine::Component {
    GB_COMPONENT(JYAdPopup, engine::Component)
public:
    engine::Handle<SimplePanel> popupPanel;
    engine::Handle<engine::RawImage> zoomImage;
    engine::Handle<engine::Text> descLabel;
    engine::Handle<OpenURL> openURL;
    engine::Handle<engine::SceneObject> visitButton;
    engine::Handle<engine::SceneObject> noPictureLabel;
    engine::Handle<JY_Darkener_Widget> darkener;
    GB_FIELDS(popupPanel, zoomImage, descLabel, openURL, visitButton, noPictureLabel, darkener)
    GB_METHODS(Hide, VisitLink_OnClick)

    void ShowAd(std::shared_ptr<engine::Texture> texture, const std::string& text, const std::string& url);
    void Set(std::shared_ptr<engine::Texture> texture, const std::string& text, const std::string& url);
    void Hide();
    void VisitLink_OnClick();

    bool Showing() const { return popupPanel && popupPanel->showing; }
};

}  // namespace Tarkel::Jobyard::UI
