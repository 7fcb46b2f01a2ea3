#pragma once

#include "engine/core/object.h"
#include "engine/ui/widgets/raw_image.h"
#include "platform/ui/dynamic_ad.h"

namespace Tarkel::Jobyard {

// An ad slot in a screen's UI (the UI/AdBanner prefab): its main picture in `image`, and the
// house `placeholder` (the game's own sign) while there is no picture. A slot without an ad, or
// without a network, shows the placeholder and nothing else; tapping it then does nothing.
class BannerDynamicAd : public DynamicAd {
    GB_COMPONENT(BannerDynamicAd, DynamicAd)
public:
    engine::Handle<engine::RawImage> image;
    engine::Handle<engine::SceneObject> placeholder;
    GB_FIELDS(image, placeholder)
    GB_METHODS(OnTap)

    void SetToDefaults() override;
    void SetMainTexture(std::shared_ptr<engine::Texture> texture) override;
    void OnTap() { OnInteract(); }

private:
    void ShowPicture();
};

// A slot drawn on a mesh (a billboard on a site): its renderer's material shows the main
// picture. Taps reach it through OnTap.
class ExampleOfRendererBasedAd : public DynamicAd {
    GB_COMPONENT(ExampleOfRendererBasedAd, DynamicAd)
public:
    GB_METHODS(OnTap, AdClicked)

    void Start() override;
    void SetToDefaults() override;
    void SetMainTexture(std::shared_ptr<engine::Texture> texture) override;
    void OnTap() { AdClicked(); }
    void AdClicked();

private:
    void ShowOnRenderer(std::shared_ptr<engine::Texture> texture);
    bool foundRenderer = false;
};

// The site-safety sign's slot: the base behaviour only.
class SiteSafetyDynamicAd : public DynamicAd {
    GB_COMPONENT(SiteSafetyDynamicAd, DynamicAd)
};

}  // namespace Tarkel::Jobyard
