// The city levels from the content folder: the machine driven into the passing traffic of
// City2 fails the job with the car's text on the result screen; NEXT JOB leads from the park's
// last job through the city and back to the job screen; no scene sends the player to the
// coming-soon screen any more.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/io/content.h"
#include "engine/reflect/prefab_library.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text.h"
#include "game/autopilot/arm_kinematics.h"
#include "game/autopilot/stick_driver.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/hazards/car.h"
#include "game/hazards/cars_controller.h"
#include "game/hazards/fail_manager.h"
#include "game/shell/level_data.h"
#include "tests/support/content_folder.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class CityLevelTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_FALSE(dataFolder.path.empty());
        audio = engine::AudioSystem::UseDevice(std::make_unique<engine::RecordingAudioDevice>());
        engine::Content::Install();
        game::LevelDoneData::isFail = false;
        game::LevelDoneData::isWaterFailState = false;
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        engine::PrefabLibrary::Clear();
    }
    void Open(const std::string& scene) {
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(scene));
        engine::Runtime::Step(kFrame);
    }
    static void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) engine::Runtime::Step(kFrame);
    }
    static bool SomeTextShows(const std::string& words) {
        for (engine::Text* text : engine::FindObjectsOfType<engine::Text>())
            if (text->text.find(words) != std::string::npos) return true;
        return false;
    }

    testing_support::FreshDataFolder dataFolder;
    engine::RecordingAudioDevice* audio = nullptr;
};

TEST_F(CityLevelTest, SwingingTheHammerIntoThePassingTrafficOfCity2FailsTheJobWithTheCarText) {
    Open("City2");
    auto* rig = game::ExcavatorAnimatorController::instance();
    ASSERT_TRUE(rig);
    engine::Transform* bit = nullptr;
    rig->sceneObject().ForEachInHierarchy([&bit](engine::SceneObject& o) {
        if (!bit && o.CompareTag("Bit")) bit = &o.transform();
    });
    ASSERT_TRUE(bit) << "the hoe ram's chisel is tagged Bit";

    // Through the joysticks: the hammer swung right and held out over the near lane (x 5.25),
    // at a car's door height.
    game::ArmKinematics arm;
    arm.Bind(rig, bit, bit);
    game::StickDriver sticks;
    sticks.Bind(rig->leftJoyStickController.Get(), rig->rightJoyStickController.Get(), rig);
    float residual = 0.0f;
    const game::ArmPose overLane = arm.Solve({5.0f, 1.0f, 1.0f}, &residual);
    EXPECT_LT(residual, 0.5f) << "the near lane is within the hammer's reach";
    game::FailManager* fail = game::FailManager::instance();
    ASSERT_TRUE(fail);
    float t = 0.0f;
    for (; t < 90.0f && !fail->HasFailed(); t += kFrame) {
        sticks.Steer(arm.Current(), overLane, 0.9f, {.swingTolerance = 0.002f});
        engine::Runtime::Step(kFrame);
    }
    ASSERT_TRUE(fail->HasFailed()) << "no car met the hammer in 90 s";
    sticks.Release();

    EXPECT_EQ(audio->StartCount("VehicleCrash"), 1);
    EXPECT_FALSE(rig->animator->enabled()) << "the machine is frozen";
    for (game::Car* car : engine::FindObjectsOfType<game::Car>())
        EXPECT_FALSE(car->IsCarReadyToDrive()) << "every car stops where it is";
    using game::LevelDoneData;
    EXPECT_TRUE(LevelDoneData::isFail);
    EXPECT_FALSE(LevelDoneData::isWaterFailState);
    EXPECT_EQ(LevelDoneData::levelIdentifier, "City2");
    EXPECT_FALSE(LevelDoneData::damageStar || LevelDoneData::timeStar || LevelDoneData::correctStar);

    for (float waited = 0.0f; engine::SceneManager::GetActiveScene().name == "City2" && waited < 6.0f; waited += kFrame)
        engine::Runtime::Step(kFrame);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "City2Result");
    Run(5.0f);
    EXPECT_TRUE(SomeTextShows("The machine hit a car")) << "the result screen gives the car's failure text";
}

// The report of a finished job, as the level leaves it for its result screen.
void Finished(const std::string& level) {
    using game::LevelDoneData;
    LevelDoneData::levelIdentifier = level;
    LevelDoneData::correctStar = LevelDoneData::damageStar = LevelDoneData::timeStar = true;
    LevelDoneData::minutes = 2;
    LevelDoneData::seconds = 10;
    LevelDoneData::isFail = false;
}

engine::Button* ButtonAt(const std::string& path) {
    engine::SceneObject* o = engine::SceneObject::FindIncludingInactive(path);
    return o ? o->GetComponent<engine::Button>() : nullptr;
}

TEST_F(CityLevelTest, NextJobLeadsFromTheParkThroughTheCityAndTheCitysLastReportBackToTheJobScreen) {
    // A player who has played the park's last job: City1 is open.
    {
        std::ofstream data(dataFolder.path / "data.json");
        data << R"({"levels": [{"isLocked": false, "levelName": "Park3", "numberOfStars": 3, "playedOnce": true},
                              {"isLocked": false, "levelName": "City1", "numberOfStars": 0, "playedOnce": false}]})";
    }
    struct Step {
        const char* report;
        const char* level;
        const char* next;
        // The level the next intro starts ("" when NEXT JOB goes to the job screen).
        const char* starts;
    };
    for (const Step& step :
         {Step{"Park3Result", "Park3", "City1Intro", "City1"}, Step{"City1Result", "City1", "City2Intro", "City2"},
          Step{"City2Result", "City2", "City3Intro", "City3"}, Step{"City3Result", "City3", "TaskSelect", ""}}) {
        SCOPED_TRACE(step.report);
        Finished(step.level);
        Open(step.report);
        // The report reveals its stars before its buttons can be used.
        Run(6.0f);
        engine::Button* next = ButtonAt("FeedbackScreen/Buttons/NextButton");
        ASSERT_TRUE(next && next->sceneObject().activeInHierarchy()) << "NEXT JOB is offered";
        next->Press();
        Run(1.0f);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name, step.next);
        if (!*step.starts) continue;
        Run(3.0f);
        engine::Button* start = ButtonAt("Canvas/ScreenButton");
        ASSERT_TRUE(start && start->sceneObject().activeInHierarchy());
        start->Press();
        Run(1.0f);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name, step.starts);
    }
}

// Every text value of a scene file that names a scene, with the member that holds it.
void CollectSceneNames(const nlohmann::json& node, const std::string& key, std::vector<std::string>& found) {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) CollectSceneNames(it.value(), it.key(), found);
    } else if (node.is_array()) {
        for (const auto& item : node) CollectSceneNames(item, key, found);
    } else if (node.is_string() && node.get<std::string>() == "ComingSoon") {
        found.push_back(key);
    }
}

TEST(CityContentTest, NoSceneSendsThePlayerToTheComingSoonScreen) {
    // Only the developers' level list still names it, among the scenes it lists by name.
    const std::filesystem::path scenes = testing_support::ContentFolder() / "scenes";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scenes)) {
        if (entry.path().extension() != ".json" || entry.path().stem() == "ComingSoon") continue;
        std::ifstream in(entry.path());
        const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(scene.is_discarded()) << entry.path();
        std::vector<std::string> found;
        CollectSceneNames(scene, "", found);
        for (const std::string& key : found) EXPECT_EQ(key, "extraScenes") << entry.path().filename() << ": " << key;
        ++files;
    }
    EXPECT_GT(files, 40);
}

}  // namespace
