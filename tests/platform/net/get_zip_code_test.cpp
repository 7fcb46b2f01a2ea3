/*
 * Checks the lookup that turns coordinates into a postal code. GetAddress fills {lat} and {long}
 * in the URL template and sends the request; the reply goes through
 * GoogleGeoCodeResponse::FromJson and PostalCodeOf into zipCodeFromLocationServices, which is "-1"
 * until a code is known. The fixture's tests run this path against FakeBackend, while
 * PostalCodeRule calls the two parsing steps directly.
 */
#include "platform/net/get_zip_code.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/net/fake_backend.h"
#include "tests/platform/net/platform_test_fixture.h"

namespace Tarkel::Net {
namespace {

using testing_support::FakeBackend;

class GetZipCodeTest : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The server has to be up before Origin() is read for the template below, since the
        // address contains its port.
        ASSERT_TRUE(backend.Start());
        lookup = engine::SceneObject::Create("Location")->AddComponent<GetZipCode>();
        lookup->SetUrl(backend.Origin() + "/maps/api/geocode/json?latlng={lat},{long}&key=K");
        engine::Runtime::Step(1.0f / 60);
    }

    FakeBackend backend;
    GetZipCode* lookup = nullptr;
};

TEST_F(GetZipCodeTest, TheLastPostalCodeOfTheFirstResultWins) {
    // Madrid and Spain lack the postal_code type, and 99999 belongs to the second result, which is
    // not looked at.
    backend.Set("/maps/api/geocode/json", 200,
                R"({"status":"OK","results":[{"address_components":[)"
                R"({"long_name":"Madrid","types":["locality","political"]},)"
                R"({"long_name":"28013","types":["postal_code"]},)"
                R"({"long_name":"Spain","types":["country"]}]},)"
                R"({"address_components":[{"long_name":"99999","types":["postal_code"]}]}]})");
    EXPECT_EQ(lookup->zipCodeFromLocationServices, "-1");
    lookup->GetAddress(40.4168f, -3.7038f);
    ASSERT_TRUE(RunUntil([&] { return lookup->zipCodeFromLocationServices != "-1"; }));
    EXPECT_EQ(lookup->zipCodeFromLocationServices, "28013");
    EXPECT_EQ(GetZipCode::instance.Get(), lookup);
}

TEST_F(GetZipCodeTest, EachLookupAsksForItsOwnCoordinates) {
    lookup->GetAddress(1.5f, -2.25f);
    // Asked while the first lookup may still be under way, so filling in one pair of coordinates
    // must not alter the template the next one uses.
    lookup->GetAddress(10, 20);
    ASSERT_TRUE(RunUntil([&] { return backend.Seen().size() == 2; }));
    std::vector<std::string> queries;
    for (const auto& request : backend.Seen()) queries.push_back(request.target);
    // The two requests may arrive in either order.
    std::sort(queries.begin(), queries.end());
    EXPECT_EQ(queries, (std::vector<std::string>{"/maps/api/geocode/json?latlng=1.5,-2.25&key=K",
                                                 "/maps/api/geocode/json?latlng=10,20&key=K"}));
    EXPECT_EQ(lookup->Url(), backend.Origin() + "/maps/api/geocode/json?latlng={lat},{long}&key=K");
}

TEST(GetZipCodeReply, PostalCodeRule) {
    struct Case {
        const char* reply;
        // An empty string differs from none: a first result without a postal code yields "", while
        // a reply with no result at all yields none. The 5 counts as a first result that has no
        // components.
        std::optional<std::string> code;  // none: the reply changes nothing
    };
    const Case cases[] = {
        {R"({"results":[]})", std::nullopt},
        {R"({"status":"ZERO_RESULTS"})", std::nullopt},
        {"garbage", std::nullopt},
        {R"({"results":[{"address_components":[{"long_name":"X","types":["locality"]}]}]})", ""},
        {R"({"results":[{"address_components":[{"long_name":"1","types":["postal_code"]},)"
         R"({"long_name":"2","types":["x","postal_code"]}]}]})",
         "2"},
        {R"({"results":[5]})", ""},
    };
    for (const Case& c : cases) {
        const auto response = GetZipCode::GoogleGeoCodeResponse::FromJson(c.reply);
        const std::optional<std::string> code = response ? GetZipCode::PostalCodeOf(*response) : std::nullopt;
        EXPECT_EQ(code, c.code) << c.reply;
    }
}

TEST_F(GetZipCodeTest, AnEmptyReplyLeavesUnknownAndASecondComponentRemovesItself) {
    backend.Set("/maps/api/geocode/json", 200, R"({"results":[]})");
    lookup->GetAddress(1, 2);
    ASSERT_TRUE(RunUntil([&] { return backend.Seen().size() == 1; }));
    // The server records a request before its reply reaches the game, so some more frames run
    // before checking that nothing changed.
    engine::Runtime::Simulate(0.2f);
    EXPECT_EQ(lookup->zipCodeFromLocationServices, "-1");

    engine::SceneObject* second = engine::SceneObject::Create("Second");
    // The handle turns false once its object is destroyed, which here happens within AddComponent
    // itself; the raw pointer must not be used after that.
    engine::Handle<engine::SceneObject> handle(second);
    second->AddComponent<GetZipCode>();
    EXPECT_FALSE(handle);
    EXPECT_EQ(GetZipCode::instance.Get(), lookup);
}

}  // namespace
}  // namespace Tarkel::Net
