/*
 * Holds the content of one ad slot and merges platform replies into it. Start loads the defaults;
 * ProcessReturnData then sets text and link at once and hands picture addresses to the
 * DynamicAdManager, whose callbacks deliver the textures later through the virtual setters. A tap
 * passes the slot to the manager's ad window.
 */
#include "platform/ui/dynamic_ad.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "platform/ui/dynamic_ad_manager.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(DynamicAd);

namespace {

// Missing, "" and a single space all count as no value.
std::string ValueOrEmpty(const Net::Json& data, const char* member) {
    const std::optional<std::string> text = Net::MemberText(data, member);
    if (!text || text->empty() || *text == " ") return {};
    return *text;
}

}  // namespace

std::shared_ptr<engine::Texture> DynamicAd::NamedTexture(const std::string& name) {
    return name.empty() ? nullptr : engine::TextureLibrary::Find(name);
}

void DynamicAd::Start() { SetToDefaults(); }

void DynamicAd::SetToDefaults() {
    // Assigned directly, not through SetMainTexture, so a subclass that draws the picture has to
    // redraw in its own SetToDefaults.
    loadedMainImage = NamedTexture(defaultMainImage);
    loadedSecondaryImage = NamedTexture(defaultSecondaryImage);
    loadedText = defaultText;
    loadedSponsorURL = defaultSponsorURL;
}

void DynamicAd::ProcessReturnData(const Net::Json& reply) {
    engine::Log::Info("processing: " + AdID);
    const std::string text = ValueOrEmpty(reply, "Text");
    // Falls back to the default rather than the current text, so nothing from an earlier reply
    // lingers when this one omits the member.
    loadedText = text.empty() ? defaultText : text;
    const std::string sponsor = ValueOrEmpty(reply, "SponsorURL");
    loadedSponsorURL = sponsor.empty() ? defaultSponsorURL : sponsor;
    // The download may finish after the slot is destroyed. The handle then yields null and the
    // callbacks do nothing, where a captured this would dangle.
    engine::Handle<DynamicAd> self(this);
    const std::string main = ValueOrEmpty(reply, "URL");
    if (main.empty()) {
        SetMainTexture(NamedTexture(defaultMainImage));
    } else if (DynamicAdManager* manager = DynamicAdManager::instance.Get()) {
        // A failed download delivers nullptr and clears the picture; an address without "http"
        // never calls back, so the current picture stays.
        manager->DownloadTexture(main, [self](std::shared_ptr<engine::Texture> texture) {
            if (DynamicAd* ad = self.Get()) ad->SetMainTexture(std::move(texture));
        });
    }
    const std::string secondary = ValueOrEmpty(reply, "URL2");
    if (secondary.empty()) {
        SetSecondaryTexture(NamedTexture(defaultSecondaryImage));
    } else if (DynamicAdManager* manager = DynamicAdManager::instance.Get()) {
        manager->DownloadTexture(secondary, [self](std::shared_ptr<engine::Texture> texture) {
            if (DynamicAd* ad = self.Get()) ad->SetSecondaryTexture(std::move(texture));
        });
    }
}

void DynamicAd::SetMainTexture(std::shared_ptr<engine::Texture> texture) { loadedMainImage = std::move(texture); }

void DynamicAd::SetSecondaryTexture(std::shared_ptr<engine::Texture> texture) {
    loadedSecondaryImage = std::move(texture);
}

bool DynamicAd::HasContent() const {
    return loadedMainImage || loadedSecondaryImage || !loadedText.empty() || !loadedSponsorURL.empty();
}

void DynamicAd::OnInteract() {
    if (!HasContent()) return;
    if (DynamicAdManager* manager = DynamicAdManager::instance.Get()) manager->ShowAdWindow(*this);
}

}  // namespace Tarkel::Jobyard
