#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "engine/routine/routine.h"
#include "platform/net/advertisement_receiver.h"
#include "platform/net/json_text.h"
#include "platform/ui/dynamic_ad.h"
#include "platform/ui/dynamic_popup_ad.h"
#include "platform/ui/jy_ad_popup.h"

namespace Tarkel::Jobyard {

// The ads of the loaded scene: collects its slots, asks the platform once per advertisement id
// for the current content (the account service's advertisement call), keeps each reply for the
// manager's life and hands it to every slot with that id. One per scene, not kept across loads.
// With searchOnStart the scene's slots are collected and their content asked for as soon as the
// scene starts (the game's scenes use it: nobody has to sign in for ads to show).
class DynamicAdManager : public engine::Component, public Net::AdvertisementReceiver {
    GB_COMPONENT(DynamicAdManager, engine::Component)
public:
    static inline engine::Handle<DynamicAdManager> instance;

    std::vector<engine::Handle<DynamicPopupAd>> fullscreenWindows;
    std::vector<std::string> adIds;
    engine::Handle<UI::JYAdPopup> adWindow;
    bool searchOnStart = true;
    GB_FIELDS(fullscreenWindows, adIds, adWindow, searchOnStart)
    GB_METHODS(SearchForAds, UpdateAdData, CloseFullscreenAds)

    std::vector<engine::Handle<DynamicAd>> ads;
    std::map<std::string, Net::Json> adData;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SearchForAds();
    void UpdateAdData();
    void LogIn() override;
    void LogOut() override;
    void ProcessReturnData(const Net::Json& data) override;
    void UpdateFromSavedData();
    void ShowAdWindow(DynamicAd& ad);
    void ShowFullScreenAd(const std::string& adId);
    void CloseFullscreenAds();
    // Fetches a picture and hands it to the callback (nullptr when the download failed); nothing
    // at all happens for an address without "http".
    void DownloadTexture(const std::string& URL, std::function<void(std::shared_ptr<engine::Texture>)> callback);

    bool FindingAds() const { return findingAds; }

private:
    engine::Routine waitForSearch();
    engine::Routine updateRoutine();
    engine::Routine downloadRoutine(std::string URL, std::function<void(std::shared_ptr<engine::Texture>)> callback);

    bool findingAds = false;
};

}  // namespace Tarkel::Jobyard
