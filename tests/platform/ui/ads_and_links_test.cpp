// Ads and links headless, in the game's real job screen against a scripted backend on 127.0.0.1:
// the banner takes the platform's reply and its downloaded pictures, the ad window shows the
// second picture, and the sponsor button falls back to the system browser where no web view can
// start (a headless run has no window). Without a backend the banner shows the game's own sign
// and a tap opens nothing. The manager's matching (one request per id, defaults after sign-out)
// and the links' query parameters run on slots made in code.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/io/content.h"
#include "engine/io/desktop.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "platform/ui/banner_dynamic_ad.h"
#include "platform/ui/dynamic_ad_manager.h"
#include "platform/ui/jy_ad_popup.h"
#include "platform/ui/open_url.h"
#include "platform/ui/overlay_fade_controller.h"
#include "platform/ui/web_view_controller.h"
#include "tests/platform/net/fake_backend.h"
#include "tests/platform/net/platform_test_fixture.h"

namespace {

using namespace Tarkel::Jobyard;
using namespace Tarkel::Net;

std::string SolidPng(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> pixels;
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {r, g, b, 255});
    std::string png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &png, width, height, 4, pixels.data(), width * 4);
    return png;
}

class AdsAndLinksTest : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_TRUE(backend.Start());
        engine::Desktop::Install({.openUrl =
                                      [this](const std::string& url) {
                                          browser.push_back(url);
                                          return true;
                                      },
                                  .windowOnScreen = {}});
        engine::Content::Install();
    }
    void TearDown() override {
        engine::Desktop::Reset();
        backend.Stop();
        PlatformTest::TearDown();
    }

    void ServeAd(const std::string& adid, const std::string& text) {
        backend.Set("/crewers/getad", 200,
                    R"({"code":12300,"data":{"adid":")" + adid + R"(","Text":")" + text + R"(","SponsorURL":")" +
                        backend.Origin() + R"(/pages/sponsor","URL":")" + backend.Origin() +
                        R"(/banner.png","URL2":")" + backend.Origin() + R"(/poster.png"}})");
        backend.Set("/banner.png", 200, SolidPng(8, 2, 250, 140, 40), "image/png");
        backend.Set("/poster.png", 200, SolidPng(4, 4, 40, 90, 250), "image/png");
    }

    int AdRequests(const std::string& adid) {
        int n = 0;
        for (const auto& seen : backend.Seen())
            if (seen.path == "/crewers/getad" && seen.body.find("\"adid\": \"" + adid + "\"") != std::string::npos) ++n;
        return n;
    }

    void Tap(const std::string& path) {
        engine::SceneObject* object = engine::SceneObject::Find(path);
        ASSERT_TRUE(object) << path;
        engine::Canvas::ForceUpdateCanvases();
        const auto corners = engine::RectTransform::Of(object)->GetWorldCorners();
        const engine::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        engine::Input::QueueTouch(3, engine::TouchPhase::Began, centre);
        engine::Runtime::Step(1.0f / 60);
        engine::Input::QueueTouch(3, engine::TouchPhase::Ended, centre);
        engine::Runtime::Step(1.0f / 60);
    }

    BannerDynamicAd* Banner() {
        engine::SceneObject* slot = engine::SceneObject::Find("Canvas/AdBanner");
        return slot ? slot->GetComponent<BannerDynamicAd>() : nullptr;
    }
    UI::JYAdPopup* Window() {
        engine::SceneObject* window = engine::SceneObject::Find("Ads/AdWindow");
        return window ? window->GetComponent<UI::JYAdPopup>() : nullptr;
    }

    testing_support::FakeBackend backend;
    std::vector<std::string> browser;
};

TEST_F(AdsAndLinksTest, TheJobScreensBannerShowsTheAdAndItsWindowLeadsToTheSponsor) {
    AWSWrapper::rootUrl = backend.Origin();
    ServeAd("TaskSelectBanner", "Diggers for hire");
    engine::LogCapture log;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("TaskSelect"));
    BannerDynamicAd* banner = Banner();
    ASSERT_TRUE(banner);
    // Until the reply and the picture arrive the banner shows the game's own sign.
    engine::Runtime::Step(1.0f / 60);
    EXPECT_TRUE(banner->placeholder->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return Banner()->loadedMainImage && Banner()->loadedSecondaryImage; }));
    banner = Banner();
    EXPECT_EQ(AdRequests("TaskSelectBanner"), 1);
    EXPECT_EQ(banner->loadedText, "Diggers for hire");
    EXPECT_EQ(banner->loadedMainImage->width(), 8);
    EXPECT_EQ(banner->image->runtimeTexture, banner->loadedMainImage);
    EXPECT_TRUE(banner->image->enabled());
    EXPECT_FALSE(banner->placeholder->activeSelf());

    Tap("Canvas/AdBanner");
    UI::JYAdPopup* window = Window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->Showing());
    // The window shows the second picture, not the banner's own.
    ASSERT_TRUE(window->zoomImage->runtimeTexture);
    EXPECT_EQ(window->zoomImage->runtimeTexture->width(), 4);
    EXPECT_EQ(window->descLabel->text, "Diggers for hire");
    EXPECT_TRUE(window->visitButton->activeSelf());
    engine::Runtime::Simulate(0.5f);

    // No window to lay a web view over: the sponsor's page goes to the system browser, warned once.
    Tap("Ads/AdWindow/Visit/Face");
    Tap("Ads/AdWindow/Visit/Face");
    const std::string sponsor = backend.Origin() + "/pages/sponsor";
    EXPECT_EQ(browser, (std::vector<std::string>{sponsor, sponsor}));
    EXPECT_EQ(log.Count("The in-app web view cannot start (there is no game window to lay it over); links open in "
                        "the system browser"),
              1);
    ASSERT_TRUE(WebViewController::instance);
    EXPECT_TRUE(WebViewController::instance->Closed());
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);

    Tap("Ads/AdWindow/Close/Face");
    engine::Runtime::Simulate(0.5f);
    EXPECT_FALSE(window->Showing());
}

// While the ad window is open the screen behind it is dimmed edge to edge by its darkener, drawn
// just before the window, which catches the touches meant for what lies behind; closing the
// window clears it. The job screen's ads and a result screen's alike.
TEST_F(AdsAndLinksTest, TheScreenBehindTheAdWindowIsDimmedWhileItIsOpen) {
    struct Case {
        const char* scene;
        const char* ads;
    };
    for (const Case& c : {Case{"TaskSelect", "Ads"}, Case{"Dirt1Result", "ResultAd"}}) {
        SCOPED_TRACE(c.scene);
        engine::LogCapture log;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(c.scene));
        const std::string ads = c.ads;
        engine::SceneObject* darkener = engine::SceneObject::Find(ads + "/Darkener");
        engine::SceneObject* adWindow = engine::SceneObject::Find(ads + "/AdWindow");
        ASSERT_TRUE(darkener && adWindow);
        auto* window = adWindow->GetComponent<UI::JYAdPopup>();
        auto* group = darkener->GetComponent<engine::CanvasGroup>();
        ASSERT_TRUE(window && group);
        EXPECT_EQ(window->darkener.Get(), darkener->GetComponent<UI::JY_Darkener_Widget>());
        EXPECT_EQ(darkener->transform().GetSiblingIndex() + 1, adWindow->transform().GetSiblingIndex())
            << "drawn just before the window";
        engine::Canvas::ForceUpdateCanvases();
        const auto corners = engine::RectTransform::Of(darkener)->GetWorldCorners();
        const engine::Rect screen = engine::Canvas::pixelRect();
        EXPECT_FLOAT_EQ(corners[0].x, screen.xMin());
        EXPECT_FLOAT_EQ(corners[0].y, screen.yMin());
        EXPECT_FLOAT_EQ(corners[2].x, screen.xMax());
        EXPECT_FLOAT_EQ(corners[2].y, screen.yMax());

        engine::Runtime::Simulate(0.5f);
        EXPECT_EQ(group->alpha, 0.0f) << "clear while the window is shut";
        EXPECT_FALSE(group->blocksRaycasts);

        // As the ad manager opens it for a tapped slot.
        window->ShowAd(nullptr, "Diggers for hire", "");
        engine::Runtime::Simulate(0.5f);
        EXPECT_TRUE(window->Showing());
        EXPECT_EQ(group->alpha, 1.0f);
        EXPECT_TRUE(group->blocksRaycasts) << "what lies behind cannot be tapped";
        EXPECT_TRUE(darkener->GetComponent<engine::Image>()->raycastTarget);

        Tap(ads + "/AdWindow/Close/Face");
        engine::Runtime::Simulate(0.5f);
        EXPECT_FALSE(window->Showing());
        EXPECT_EQ(group->alpha, 0.0f);
        EXPECT_FALSE(group->blocksRaycasts);
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    }
}

TEST_F(AdsAndLinksTest, WithoutANetworkTheBannerKeepsTheHouseSignAndATapOpensNothing) {
    // A port nobody listens on: the call fails as it does offline.
    AWSWrapper::rootUrl = "http://127.0.0.1:9";
    engine::LogCapture log;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("TaskSelect"));
    engine::Runtime::Simulate(3.0f);
    BannerDynamicAd* banner = Banner();
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->placeholder->activeSelf());
    EXPECT_FALSE(banner->image->enabled());
    EXPECT_FALSE(banner->HasContent());
    Tap("Canvas/AdBanner");
    engine::Runtime::Simulate(0.5f);
    EXPECT_FALSE(Window()->Showing());
    EXPECT_TRUE(browser.empty());
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(AdsAndLinksTest, OneRequestPerIdEverySlotTakesItsReplyAndSignOutBringsTheDefaultsBack) {
    AWSWrapper::rootUrl = backend.Origin();
    ServeAd("Shared", " ");
    auto* manager = engine::SceneObject::Create("Ads")->AddComponent<DynamicAdManager>();
    auto makeSlot = [](const char* name, const char* id) {
        auto* slot = engine::SceneObject::Create(name)->AddComponent<DynamicAd>();
        slot->AdID = id;
        slot->defaultText = std::string("default of ") + name;
        slot->defaultSponsorURL = "https://sponsor.example/";
        return slot;
    };
    engine::Handle<DynamicAd> first = makeSlot("First", "Shared");
    engine::Handle<DynamicAd> second = makeSlot("Second", "Shared");
    engine::Handle<DynamicAd> other = makeSlot("Other", "Other");
    // Calls go out one at a time, and pictures arrive in any order.
    ASSERT_TRUE(RunUntil([&] {
        return first->loadedMainImage && first->loadedSecondaryImage && second->loadedMainImage &&
               second->loadedSecondaryImage && AdRequests("Other") == 1;
    }));
    engine::Runtime::Simulate(0.5f);
    EXPECT_EQ(AdRequests("Shared"), 1);
    EXPECT_EQ(AdRequests("Other"), 1);
    // A single space counts as no text: each slot keeps its own default.
    EXPECT_EQ(first->loadedText, "default of First");
    EXPECT_EQ(second->loadedText, "default of Second");
    EXPECT_EQ(first->loadedSponsorURL, backend.Origin() + "/pages/sponsor");
    EXPECT_EQ(first->loadedMainImage->width(), 8);
    EXPECT_EQ(other->loadedText, "default of Other") << "the reply named another id";

    // A reply fetched once is reused: a new search asks for nothing.
    manager->SearchForAds();
    manager->UpdateAdData();
    engine::Runtime::Simulate(1.0f);
    EXPECT_EQ(AdRequests("Shared"), 1);

    engine::LogCapture log;
    manager->LogOut();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "User Logged Out"));
    EXPECT_FALSE(first->loadedMainImage);
    EXPECT_EQ(first->loadedSponsorURL, "https://sponsor.example/");
    manager->UpdateAdData();
    ASSERT_TRUE(RunUntil([&] { return AdRequests("Shared") == 2 && AdRequests("Other") == 2; }));

    manager->ShowFullScreenAd("NoSuchAd");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No full-screen ad found for: NoSuchAd"));
}

TEST_F(AdsAndLinksTest, PlatformLinksCarryThePostalCodeAndTokenAndOnlyWebLinksAreFollowed) {
    struct Case {
        const char* url;
        const char* zip;
        const char* expected;
    };
    const Case cases[] = {
        {"https://jobyard.example/jobs", "28013", "https://jobyard.example/jobs?threeDigitZip=28013&crewerToken=tok"},
        {"https://jobyard.example/jobs", "2801", "https://jobyard.example/jobs?crewerToken=tok"},
        {"https://jobyard.example/jobs?x=1", "90210",
         "https://jobyard.example/jobs?x=1&threeDigitZip=90210&crewerToken=tok"},
        {"https://jobyard.example/jobs", "", "https://jobyard.example/jobs?crewerToken=tok"},
        // A value cannot add parameters of its own.
        {"https://jobyard.example/jobs", "12345&admin=1",
         "https://jobyard.example/jobs?threeDigitZip=12345%26admin%3D1&crewerToken=tok"},
    };
    for (const Case& c : cases) EXPECT_EQ(UI::OpenURL::WithPlayerParameters(c.url, c.zip, "tok"), c.expected) << c.url;

    CurrentCrewer::zipCode = "28013";
    WebComms::accessToken = "s3cr3t token";
    auto* link = engine::SceneObject::Create("Link")->AddComponent<UI::OpenURL>();
    link->URL = "https://jobyard.example/crew page";
    link->zipCodeRedirect = true;
    engine::LogCapture log;
    link->Launch();
    ASSERT_EQ(browser.size(), 1u);
    // Spaces of the address are encoded; the token's own characters too.
    EXPECT_EQ(browser[0], "https://jobyard.example/crew%20page?threeDigitZip=28013&crewerToken=s3cr3t%20token");
    ASSERT_TRUE(WebViewController::instance);
    EXPECT_EQ(WebViewController::instance->CurrentURL(), browser[0]);
    WebViewController::instance->OpenURLInBrowser();
    EXPECT_EQ(browser.back(), browser[0]);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("s3cr3t"), std::string::npos) << line.text;

    // raw: straight to the system browser, whatever the web view could do.
    link->zipCodeRedirect = false;
    link->raw = true;
    link->URL = "https://sponsor.example/";
    link->Launch();
    EXPECT_EQ(browser.back(), "https://sponsor.example/");

    const std::size_t opened = browser.size();
    for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "ftp://files.example/", "intent://x"}) {
        for (bool raw : {true, false}) {
            link->raw = raw;
            link->URL = refused;
            log.Clear();
            link->Launch();
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                                     std::string("Not opening a link that is not an http(s) address: ") + refused))
                << refused;
        }
    }
    EXPECT_EQ(browser.size(), opened);
}

}  // namespace

namespace {

// Every result screen of the build list carries the result screens' ad slot (the ResultAd
// prefab), so a new level's result screen cannot ship without it.
TEST_F(AdsAndLinksTest, EveryResultScreenCarriesTheResultAdSlot) {
    int results = 0;
    const std::vector<std::string> scenes = engine::SceneManager::BuildList();
    for (const std::string& name : scenes) {
        if (name.size() < 6 || name.compare(name.size() - 6, 6, "Result") != 0) continue;
        ++results;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(name)) << name;
        engine::SceneObject* slot = engine::SceneObject::Find("ResultAd/AdBanner");
        ASSERT_TRUE(slot) << name << " has no ResultAd prefab";
        auto* banner = slot->GetComponent<BannerDynamicAd>();
        ASSERT_TRUE(banner) << name;
        EXPECT_EQ(banner->AdID, "ResultScreen") << name;
        EXPECT_TRUE(engine::SceneObject::Find("ResultAd")->GetComponent<DynamicAdManager>()) << name;
    }
    EXPECT_GE(results, 9);
}

}  // namespace
