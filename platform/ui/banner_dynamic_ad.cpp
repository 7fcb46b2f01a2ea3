/*
 * Draws what DynamicAd has loaded, either on a UI image with a placeholder or on a mesh material.
 * The base class stores the texture first, and the overrides then refresh the display, both for
 * defaults and for downloaded pictures.
 */
#include "platform/ui/banner_dynamic_ad.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "platform/ui/dynamic_ad_manager.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(BannerDynamicAd);
GB_REGISTER_COMPONENT(ExampleOfRendererBasedAd);
GB_REGISTER_COMPONENT(SiteSafetyDynamicAd);

void BannerDynamicAd::SetToDefaults() {
    DynamicAd::SetToDefaults();
    ShowPicture();
}

void BannerDynamicAd::SetMainTexture(std::shared_ptr<engine::Texture> texture) {
    DynamicAd::SetMainTexture(std::move(texture));
    ShowPicture();
}

void BannerDynamicAd::ShowPicture() {
    if (image) {
        image->runtimeTexture = loadedMainImage;
        image->SetEnabled(loadedMainImage != nullptr);
    }
    if (placeholder) placeholder->SetActive(loadedMainImage == nullptr);
}

void ExampleOfRendererBasedAd::Start() {
    // Must be set before the base Start, which calls the virtual SetToDefaults and so reaches
    // ShowOnRenderer; with the flag still false the default picture would be skipped.
    foundRenderer = GetComponent<engine::MeshRenderer>() != nullptr;
    DynamicAd::Start();
}

void ExampleOfRendererBasedAd::SetToDefaults() {
    DynamicAd::SetToDefaults();
    ShowOnRenderer(loadedMainImage);
}

void ExampleOfRendererBasedAd::SetMainTexture(std::shared_ptr<engine::Texture> texture) {
    // Passed as a copy because the pointer is needed again on the next line, where it can be
    // moved.
    DynamicAd::SetMainTexture(texture);
    ShowOnRenderer(std::move(texture));
}

void ExampleOfRendererBasedAd::ShowOnRenderer(std::shared_ptr<engine::Texture> texture) {
    if (!foundRenderer) return;
    if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->material()->mainTexture = std::move(texture);
}

void ExampleOfRendererBasedAd::AdClicked() {
    engine::Log::Info("CLick");
    if (DynamicAdManager* manager = DynamicAdManager::instance.Get()) manager->ShowAdWindow(*this);
}

}  // namespace Tarkel::Jobyard
