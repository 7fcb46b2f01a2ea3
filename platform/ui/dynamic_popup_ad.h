#pragma once

#include "engine/core/object.h"
#include "engine/ui/widgets/raw_image.h"
#include "platform/ui/dynamic_ad.h"
#include "platform/ui/open_url.h"
#include "platform/ui/simple_panel.h"

namespace Tarkel::Jobyard {

// A full-screen ad: a window of its own (its SimplePanel) that the game opens by id through the
// scene's DynamicAdManager. Its picture is the main one; Visit_OnClick opens the sponsor's page,
// windowCloser is the close control shown with it.
class DynamicPopupAd : public DynamicAd {
    GB_COMPONENT(DynamicPopupAd, DynamicAd)
public:
    engine::Handle<engine::RawImage> image;
    engine::Handle<UI::OpenURL> openUrl;
    engine::Handle<engine::SceneObject> windowCloser;
    GB_FIELDS(image, openUrl, windowCloser)
    GB_METHODS(ShowAd, HideAd, Visit_OnClick)

    void Start() override;
    void SetToDefaults() override;
    void SetMainTexture(std::shared_ptr<engine::Texture> texture) override;
    void ShowAd();
    void HideAd();
    void Visit_OnClick();
};

}  // namespace Tarkel::Jobyard
