// The scene's ads. Slots are collected by a search that runs half a second after it is asked
// for (so every slot of a freshly loaded scene exists); a request pass waits for a search still
// running, asks once for each id without a stored reply, then applies what is stored. Replies
// come back through the account service (Net::AdvertisementReceiver), pictures through the
// engine's picture download. Nothing here shows an error: a slot without a reply keeps its
// defaults.
#include "platform/ui/dynamic_ad_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/net/http_client.h"
#include "engine/net/net_system.h"
#include "engine/routine/routine.h"
#include "platform/net/web_comms.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(DynamicAdManager);

void DynamicAdManager::Awake() {
    // A second manager removes its whole scene object and returns before touching the receiver
    // hook, so the first one stays in charge.
    if (instance && instance.Get() != this) {
        engine::Destroy(&sceneObject());
        return;
    }
    instance = this;
    adData.clear();
    // The function looks up instance at each call instead of capturing this, so it returns null
    // once the manager is gone and callers can test for that.
    Net::AdvertisementReceiver::current = []() -> Net::AdvertisementReceiver* { return instance.Get(); };
}

void DynamicAdManager::Start() {
    if (!searchOnStart) return;
    // The search has to be started first: the update pass waits on findingAds, which the search
    // raises.
    SearchForAds();
    UpdateAdData();
}

void DynamicAdManager::OnDestroy() {
    // A rejected duplicate also gets here and must not clear the handle of the manager in use.
    if (instance.Get() == this) instance = nullptr;
}

void DynamicAdManager::SearchForAds() {
    ads.clear();
    StartRoutine(waitForSearch());
}

engine::Routine DynamicAdManager::waitForSearch() {
    findingAds = true;
    co_await engine::Seconds(0.5);
    for (DynamicAd* slot : engine::FindObjectsOfType<DynamicAd>()) {
        // Two overlapping searches fill the same list, so a slot the other one already added is
        // skipped.
        const bool known = std::any_of(ads.begin(), ads.end(), [slot](const auto& h) { return h.Get() == slot; });
        if (!known) ads.emplace_back(slot);
    }
    for (const auto& slot : ads) {
        // Slots that share an AdID add it once, which gives one request per pass for all of them.
        // Ids already in the list, such as designer-given ones, are kept.
        if (slot && std::find(adIds.begin(), adIds.end(), slot->AdID) == adIds.end()) adIds.push_back(slot->AdID);
    }
    co_await engine::NextFrame();
    findingAds = false;
    co_await engine::NextFrame();
}

void DynamicAdManager::UpdateAdData() { StartRoutine(updateRoutine()); }

void DynamicAdManager::LogIn() {
    engine::Log::Warning("User Logged In");
    StartRoutine(updateRoutine());
}

engine::Routine DynamicAdManager::updateRoutine() {
    while (findingAds) co_await engine::NextFrame();
    for (const std::string& id : adIds) {
        // With ids "a", "b" and "" and a stored reply for "a", only "b" is requested.
        if (!id.empty() && adData.find(id) == adData.end()) Net::WebComms::SendGetAdRequest(id);
    }
    UpdateFromSavedData();
    co_await engine::NextFrame();
}

void DynamicAdManager::UpdateFromSavedData() {
    for (const auto& slot : ads) {
        if (!slot) continue;
        const auto found = adData.find(slot->AdID);
        // Applying a stored reply also starts its picture downloads again.
        if (found != adData.end()) slot->ProcessReturnData(found->second);
    }
}

void DynamicAdManager::ProcessReturnData(const Net::Json& data) {
    std::string id;
    if (data.is_object() && data.contains("adid")) {
        // dump() writes a text id with its quotation marks and a number without, so after
        // stripping them both "17" and 17 match a slot whose AdID is 17.
        id = data["adid"].dump();
        id.erase(std::remove(id.begin(), id.end(), '"'), id.end());
    }
    adData[id] = data;
    for (const auto& slot : ads) {
        if (slot && slot->AdID == id) slot->ProcessReturnData(data);
    }
}

void DynamicAdManager::LogOut() {
    engine::Log::Warning("User Logged Out");
    // Without stored replies the next update pass asks again for every non-empty id.
    adData.clear();
    for (const auto& slot : ads) {
        if (slot) slot->SetToDefaults();
    }
}

// The window gets the secondary picture, not the main one the slot itself displays. Without a
// window the tap has no effect.
void DynamicAdManager::ShowAdWindow(DynamicAd& ad) {
    if (!adWindow) return;
    adWindow->ShowAd(ad.loadedSecondaryImage, ad.loadedText, ad.loadedSponsorURL);
}

void DynamicAdManager::ShowFullScreenAd(const std::string& adId) {
    for (const auto& slot : ads) {
        if (!slot || slot->AdID != adId) continue;
        // The first slot with the id decides: if it is not a popup, the search stops and the
        // warning is logged.
        if (auto* popup = dynamic_cast<DynamicPopupAd*>(slot.Get())) {
            popup->ShowAd();
            return;
        }
        break;
    }
    engine::Log::Warning("No full-screen ad found for: " + adId);
}

void DynamicAdManager::CloseFullscreenAds() {
    for (const auto& window : fullscreenWindows) {
        if (window) window->HideAd();
    }
}

void DynamicAdManager::DownloadTexture(const std::string& URL,
                                       std::function<void(std::shared_ptr<engine::Texture>)> callback) {
    if (URL.find("http") == std::string::npos) return;
    StartRoutine(downloadRoutine(URL, std::move(callback)));
}

// Both parameters are taken by value so that the coroutine owns them across its waits; a reference
// to the caller's URL could dangle after the first one.
engine::Routine DynamicAdManager::downloadRoutine(std::string URL,
                                                  std::function<void(std::shared_ptr<engine::Texture>)> callback) {
    engine::NetSystem::Install();
    engine::HttpRequestPtr request = engine::HttpClient::Main().GetPicture(URL);
    while (!request->IsDone()) co_await engine::NextFrame();
    // A request can finish without an error and still hold no picture, so both are tested before
    // Picture() is dereferenced.
    if (request->HasError() || !request->Picture()) {
        engine::Log::Warning("Problem downloading image: " +
                             (request->HasError() ? request->Error() : std::string("not a picture")));
        callback(nullptr);
        co_return;
    }
    const engine::RgbaImage* picture = request->Picture();
    callback(engine::Texture::FromPixels(picture->width, picture->height, picture->pixels, URL));
}

}  // namespace Tarkel::Jobyard
