// The training-yard levels from the content folder ending as failures: digging into the pipe
// layer under Dirt2's trench bursts the water main, and driving the bucket into the dump truck's
// cab in Dirt1 is a crash; each ends on the level's result scene with its own text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/content.h"
#include "engine/physics/collider.h"
#include "engine/reflect/prefab_library.h"
#include "engine/render/particle_system.h"
#include "engine/ui/tween/tween_alpha.h"
#include "engine/ui/widgets/text.h"
#include "game/dirt/grid/dirt_voxel.h"
#include "game/dirt/grid/generate_dirt_grid.h"
#include "game/dirt/grid/set_dirt_vox_diggable_states.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/hazards/fail_manager.h"
#include "game/scoring/level_fail_animator.h"
#include "game/scoring/timer.h"
#include "game/shell/level_data.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Loads a real level without a window and records its sounds, so a test can follow a failure from
// its cause to the result scene in simulated time.
class LevelFailTest : public testing_support::HeadlessTest {
protected:
    // The LevelDoneData flags are static and outlive a test. Without the reset, the water flag set
    // by the burst main could still be true when the crash test expects it false.
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_FALSE(dataFolder.path.empty());
        // The audio system takes ownership of the device; audio is only a borrowed pointer for
        // reading the counts.
        audio = engine::AudioSystem::UseDevice(std::make_unique<engine::RecordingAudioDevice>());
        engine::Content::Install();
        game::LevelDoneData::isFail = false;
        game::LevelDoneData::isWaterFailState = false;
    }
    // One frame runs after the load, before a test looks up the level's managers.
    void Open(const std::string& scene) {
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(scene));
        engine::Runtime::Step(kFrame);
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        engine::PrefabLibrary::Clear();
    }

    // The small margin absorbs rounding in the summed frame times, which could otherwise add a
    // frame. Run(0.9f) takes 54 steps: after 53 the sum is about 0.883, after 54 it has reached
    // the limit.
    static void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) engine::Runtime::Step(kFrame);
    }

    // Frames until the active scene is no longer from; the seconds that took.
    static float WaitForSceneChange(const std::string& from, float maxSeconds) {
        // On a timeout this returns roughly maxSeconds rather than failing, so callers check the
        // active scene's name before they trust the time.
        float waited = 0.0f;
        while (engine::SceneManager::GetActiveScene().name == from && waited < maxSeconds) {
            engine::Runtime::Step(kFrame);
            waited += kFrame;
        }
        return waited;
    }

    // Some label of the result screen shows this text, once the screen has revealed itself.
    static bool ResultShows(const std::string& words) {
        // The full five seconds always pass before the labels are searched, and a label matches if
        // it merely contains the words.
        Run(5.0f);
        for (engine::Text* text : engine::FindObjectsOfType<engine::Text>())
            if (text->text.find(words) != std::string::npos) return true;
        return false;
    }

    // The game's data folder, removed with the test.
    testing_support::FreshDataFolder dataFolder;
    engine::RecordingAudioDevice* audio = nullptr;
};

// The burst main gives a delayed failure: flags, stopwatch and rig react within a frame, the
// banner follows after one second and the result scene 2.5 s later.
TEST_F(LevelFailTest, BreakingTheWaterMainShowsTheBannerAndLoadsTheResultWithTheWaterText) {
    Open("Dirt2");
    game::FailManager* fail = game::FailManager::instance();
    ASSERT_TRUE(fail);
    ASSERT_TRUE(fail->timer) << "the failure reads the level's stopwatch";
    auto* rules = engine::FindObjectOfType<game::SetDirtVoxDiggableStates>();
    ASSERT_TRUE(rules);
    auto* banner = engine::FindObjectOfType<game::LevelFailAnimator>();
    ASSERT_TRUE(banner && banner->text);
    engine::TweenAlpha* bannerText = banner->text.Get();
    Run(2.0f);

    // A cell of the pipe layer inside the trench's rows.
    game::DirtVoxel* overPipe = nullptr;
    // Entries of the grid can be empty, hence the null check. Later matches replace earlier ones,
    // and any cell of this row will do.
    for (const auto& cell : game::GenerateDirtGrid::instance()->Cells())
        if (cell && cell->y == 3 && cell->z == rules->minZ) overPipe = cell.Get();
    ASSERT_TRUE(overPipe);
    game::GenerateDirtGrid::instance()->DestroyDirt(*overPipe->GetComponent<engine::Collider>());
    engine::Runtime::Step(kFrame);

    using game::LevelDoneData;
    EXPECT_TRUE(LevelDoneData::isFail);
    EXPECT_TRUE(LevelDoneData::isWaterFailState);
    EXPECT_EQ(LevelDoneData::levelIdentifier, "Dirt2");
    // A failed level earns none of the three stars, whatever was achieved before.
    EXPECT_FALSE(LevelDoneData::damageStar || LevelDoneData::timeStar || LevelDoneData::correctStar);
    EXPECT_FALSE(fail->timer->stopWatch.IsRunning());
    EXPECT_FALSE(game::ExcavatorAnimatorController::instance()->animator->enabled()) << "the rig is frozen";
    EXPECT_GE(audio->StartCount("WaterSpray"), 1);

    // With the single step above, about 0.92 s have passed since the burst, just short of the
    // banner's start at 1 s.
    Run(0.9f);
    EXPECT_LT(bannerText->value(), 0.01f) << "no banner in the first second";
    EXPECT_EQ(audio->StartCount("Task Fail"), 0);
    // Now at about 1.52 s, so the banner has roughly half a second to fade in completely.
    Run(0.6f);
    EXPECT_GT(bannerText->value(), 0.99f) << "the failure banner is in";
    EXPECT_EQ(audio->StartCount("Task Fail"), 1);

    // The result scene comes 2.5 s after the banner, through the scene changer's fade.
    const float waited = 1.5f + WaitForSceneChange("Dirt2", 6.0f);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "Dirt2Result");
    // The 1.5 s already run are included in waited, but the single step after the burst is not, so
    // a small tolerance is allowed.
    EXPECT_GE(waited, 3.5f - 0.01f) << "not before 1 s + 2.5 s";
    EXPECT_LT(waited, 3.5f + 1.0f) << "the fade takes less than a second";
    EXPECT_TRUE(ResultShows("broke the water main"));
}

// Unlike the burst main, a crash brings the banner without delay, so the scene changes after about
// 2 s instead of 3.5 s.
TEST_F(LevelFailTest, DrivingTheBucketIntoTheTrucksCabEndsDirt1AsACrash) {
    Open("Dirt1");
    Run(1.0f);
    engine::SceneObject* cab = engine::SceneObject::Find("DumpTruck/Cab/CabFailVolume");
    engine::SceneObject* bucket = nullptr;
    // Several colliders carry the Player tag, so the name is needed to pick out the bucket's.
    for (engine::Collider* c : engine::FindObjectsOfType<engine::Collider>())
        if (c->CompareTag("Player") && c->name() == "HitBucket") bucket = &c->sceneObject();
    ASSERT_TRUE(cab && bucket);
    // The whole machine shifted so that its bucket sits in the cab.
    auto* rig = game::ExcavatorAnimatorController::instance();
    engine::Transform& machine = rig->transform();
    // Adding the gap between the two centres moves the bucket exactly onto the cab while the arm
    // keeps its pose. With the cab at x = 4, the bucket at 1 and the machine at 0, the machine
    // goes to 3 and the bucket to 4.
    machine.SetPosition(machine.position() + cab->GetComponent<engine::Collider>()->bounds().center -
                        bucket->GetComponent<engine::Collider>()->bounds().center);
    engine::Runtime::Step(kFrame);

    EXPECT_FALSE(rig->animator->enabled()) << "the rig is frozen";
    EXPECT_EQ(audio->StartCount("VehicleCrash"), 1);
    EXPECT_EQ(audio->StartCount("Task Fail"), 1) << "the banner comes in at once";
    using game::LevelDoneData;
    EXPECT_TRUE(LevelDoneData::isFail);
    // This flag separates the two failures, whose result scenes show different texts.
    EXPECT_FALSE(LevelDoneData::isWaterFailState);
    EXPECT_EQ(LevelDoneData::levelIdentifier, "Dirt1");
    EXPECT_FALSE(LevelDoneData::damageStar || LevelDoneData::timeStar || LevelDoneData::correctStar);

    const float waited = WaitForSceneChange("Dirt1", 6.0f);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "Dirt1Result");
    // The wait is counted from one step after the crash. The extra second in the upper limit
    // leaves room for the fade.
    EXPECT_GE(waited, 2.0f - 0.01f);
    EXPECT_LT(waited, 2.0f + 1.0f);
    EXPECT_TRUE(ResultShows("hit a vehicle"));
}

}  // namespace
