/*
 * Checks how DeploymentSettings::Load combines the JSON file named by GB_PLATFORM_CONFIG with the
 * GB_BACKEND variables, how calls end when no backend is set, and how the install id is made and
 * kept. The settings tests write a file into the fixture's folder, point the environment at it
 * with a ScopedEnv inside a block and load within that block, so the variables of one block are
 * gone before the next sets its own.
 */
#include "platform/net/deployment_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/io/player_prefs.h"
#include "engine/io/text_file.h"
#include "platform/net/generate_uuid.h"
#include "tests/platform/net/platform_test_fixture.h"

namespace Tarkel::Net {
namespace {

// Sets environment variables for the length of a test.
class ScopedEnv {
public:
    // The last argument of setenv replaces a value that already exists. setenv copies the value,
    // so a temporary path's c_str() need only live until this constructor returns.
    ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            names_.push_back(name);
            setenv(name, value, 1);
        }
    }
    ~ScopedEnv() {
        for (const char* name : names_) unsetenv(name);
    }

private:
    // Holds the pointers, not copies, so the names must outlive this object, as string literals
    // do.
    std::vector<const char*> names_;
};

class DeploymentSettingsTest : public testing_support::PlatformTest {};

TEST_F(DeploymentSettingsTest, TheFileThenTheEnvironment) {
    engine::SetLoopbackOnly(false);  // only read here, nothing is sent
    const auto file = folder / "platform.json";
    // The trailing slash of the backend address and the space and "&" in the geocoding key are
    // there for the checks below.
    ASSERT_TRUE(engine::TextFile::Write(file, R"({"backendUrl": "https://api.example.com/", "backendApiKey": "file-key",
      "geocodingUrl": "https://maps.example.com", "geocodingKey": "g key&1"})"));
    {
        ScopedEnv env({{"GB_PLATFORM_CONFIG", file.c_str()}});
        const DeploymentSettings settings = DeploymentSettings::Load();
        EXPECT_EQ(settings.backendUrl, "https://api.example.com");
        EXPECT_EQ(settings.backendApiKey, "file-key");
        EXPECT_TRUE(settings.problems.empty());
        // {lat} and {long} stay as placeholders for the lookup to fill, while the key is
        // percent-encoded: a bare "&" in "g key&1" would end the key parameter early.
        EXPECT_EQ(settings.GeocodingTemplate(),
                  "https://maps.example.com/maps/api/geocode/json?latlng={lat},{long}&key=g%20key%261");
    }
    {
        // The environment wins field by field: geocodingKey has no variable here, so it still
        // comes from the file.
        ScopedEnv env({{"GB_PLATFORM_CONFIG", file.c_str()},
                       {"GB_BACKEND_URL", "http://127.0.0.1:8787"},
                       {"GB_BACKEND_API_KEY", "env-key"}});
        const DeploymentSettings settings = DeploymentSettings::Load();
        EXPECT_EQ(settings.backendUrl, "http://127.0.0.1:8787");
        EXPECT_EQ(settings.backendApiKey, "env-key");
        EXPECT_EQ(settings.geocodingKey, "g key&1");
    }
}

TEST_F(DeploymentSettingsTest, NothingSetMeansOfflineAndBadValuesAreRefused) {
    {
        ScopedEnv env({{"GB_PLATFORM_CONFIG", (folder / "none.json").c_str()}});
        const DeploymentSettings settings = DeploymentSettings::Load();
        EXPECT_FALSE(settings.HasBackend());
        EXPECT_FALSE(settings.HasGeocoding());
        EXPECT_EQ(settings.GeocodingTemplate(), "");
    }
    ASSERT_TRUE(engine::TextFile::Write(folder / "broken.json", "{oops"));
    {
        ScopedEnv env({{"GB_PLATFORM_CONFIG", (folder / "broken.json").c_str()},
                       {"GB_BACKEND_URL", "http://api.example.com"},
                       {"GB_BACKEND_API_KEY", "secret-key"}});
        const DeploymentSettings settings = DeploymentSettings::Load();
        EXPECT_FALSE(settings.HasBackend()) << "plain http to another machine is refused";
        // Two bad inputs, the unparsable file and the plain http address, give two problems.
        ASSERT_EQ(settings.problems.size(), 2u);
        for (const std::string& problem : settings.problems) {
            EXPECT_EQ(problem.find("secret-key"), std::string::npos);
        }
    }
}

TEST_F(DeploymentSettingsTest, WithNoBackendCallsFailAtOnce) {
    std::vector<AWSResponseModel> results;
    // The fixture's TearDown clears this list, so the handler is not removed here.
    AWSWrapper::onApiCallFinished.Add([&](const AWSResponseModel& r) { results.push_back(r); });
    engine::LogCapture log;
    AWSWrapper::ApiCall(AWSRequestModel("/crewers/login", "", nullptr, "", "POST", false, ""));
    AWSWrapper::ApiCall(AWSRequestModel("/crewers/login", "", nullptr, "", "POST", false, ""));
    ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
    EXPECT_TRUE(results[0].isTimeout);
}

TEST_F(DeploymentSettingsTest, TheInstallIdIsMadeOnce) {
    engine::LogCapture log;
    GenerateUUID::Init();
    const std::string id = GenerateUUID::GetUUID();
    // The usual text form of a UUID: 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id, GenerateUUID::uuid);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("firstInstall"), 1);
    EXPECT_TRUE(log.Contains(id));
    // firstInstall is now 1, so this second call must leave the id as it is.
    GenerateUUID::Init();
    EXPECT_TRUE(log.Contains("No UUID generated as not firstInstall"));
    EXPECT_EQ(GenerateUUID::GetUUID(), id);
}

}  // namespace
}  // namespace Tarkel::Net
