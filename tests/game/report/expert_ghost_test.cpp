// The expert's ghost: its pose and progress eased between the recording's samples, the line
// that says how far ahead or behind the player is, and the ghost in a real level following the
// expert's recording while the player's machine stands still.
#include "game/report/expert_ghost.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/io/content.h"
#include "engine/reflect/prefab_library.h"
#include "engine/time/time.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/report/expert_reference.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_runtime.h"

namespace {

// One second at 60 frames a second; sample i (at i / 10 s) has boom i / 10 and progress i / 10.
game::PlayRecording TenthsOfASecond() {
    game::PlayRecording r;
    r.level = "Dirt1";
    r.frames.assign(60, game::RecordedFrame{.step = 1.0f / 60.0f});
    for (int i = 0; i < 10; ++i) r.ghost.push_back({.channels = {0.1f * i, 0.5f, 0, 0, 0}, .progress = 0.1f * i});
    return r;
}

TEST(ExpertGhostTest, ThePoseEasesBetweenSamplesAndHoldsTheLastOne) {
    const game::PlayRecording r = TenthsOfASecond();
    struct Case {
        double seconds;
        float boom;
    } cases[] = {{0.0, 0.0f}, {0.05, 0.05f}, {0.1, 0.1f}, {0.43, 0.43f}, {0.9, 0.9f}, {0.95, 0.9f}, {30.0, 0.9f}};
    for (const Case& c : cases) {
        const game::GhostSample s = game::ExpertGhost::SampleAt(r, c.seconds);
        EXPECT_NEAR(s.channels[0], c.boom, 1e-4f) << c.seconds << " s";
        EXPECT_NEAR(s.progress, c.boom, 1e-4f) << c.seconds << " s";
        EXPECT_EQ(s.channels[1], 0.5f) << c.seconds << " s";
    }
    EXPECT_EQ(game::ExpertGhost::SampleAt(game::PlayRecording{}, 1.0).channels[0], 0.0f) << "no samples";
}

TEST(ExpertGhostTest, AheadOrBehindIsTheTimeTheExpertTookForTheSameProgress) {
    const game::PlayRecording r = TenthsOfASecond();
    struct Case {
        float progress;
        double seconds;
        double behind;
    } cases[] = {
        {0.5f, 0.8, 0.3},   // the expert had half the job done at 0.5 s
        {0.5f, 0.2, -0.3},  // done sooner than the expert
        {0.05f, 0.1, 0.0},  // the expert had 0.1 done at 0.1 s
        {0.95f, 2.0, 1.0},  // further than the expert's samples: against its whole second
    };
    for (const Case& c : cases) {
        const std::optional<double> behind = game::ExpertGhost::SecondsBehind(r, c.progress, c.seconds);
        ASSERT_TRUE(behind) << c.progress;
        EXPECT_NEAR(*behind, c.behind, 1e-4) << c.progress << " done at " << c.seconds << " s";
    }
    EXPECT_FALSE(game::ExpertGhost::SecondsBehind(r, 0.0f, 3.0)) << "nothing done yet";
    EXPECT_FALSE(game::ExpertGhost::SecondsBehind(game::PlayRecording{}, 0.5f, 3.0)) << "no samples";

    EXPECT_EQ(game::ExpertGhost::Describe(12.4), "12 s behind the expert");
    EXPECT_EQ(game::ExpertGhost::Describe(-3.0), "3 s ahead of the expert");
    EXPECT_EQ(game::ExpertGhost::Describe(0.3), "Level with the expert");
}

class ExpertGhostLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetHeadlessRuntime();
        engine::AudioSystem::UseDevice(std::make_unique<engine::RecordingAudioDevice>());
        engine::Content::Install();
        game::ExpertReference::Reload();
        game::ExpertGhost::InstallForLevels();
    }
    void TearDown() override {
        engine::Runtime::Reset();
        engine::PrefabLibrary::Clear();
    }
    testing_support::FreshDataFolder folder;
};

TEST_F(ExpertGhostLevelTest, TheGhostFollowsTheExpertsRecordingOnlyWhenTurnedOn) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Dirt1"));
    engine::Runtime::RunFrames(10);
    EXPECT_FALSE(engine::FindObjectOfType<game::ExpertGhost>()) << "off by default";

    game::ExpertGhost::SetEnabled(true);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Dirt1"));
    const game::PlayRecording* expert = game::ExpertReference::RecordingFor("Dirt1");
    ASSERT_TRUE(expert);
    ASSERT_FALSE(expert->ghost.empty()) << "the shipped recording keeps its ghost samples";
    engine::Runtime::RunFrames(1);
    game::ExpertGhost* ghost = engine::FindObjectOfType<game::ExpertGhost>();
    ASSERT_TRUE(ghost);
    ASSERT_TRUE(ghost->Model());
    const engine::Transform* stick = ghost->Model()->Find("Bone_Base/Bone_Twist/Bone_ArmBase/Bone_Boom/Bone_Stick");
    ASSERT_TRUE(stick) << "the ghost has the machine's parts";
    auto* rig = game::ExcavatorAnimatorController::instance();
    ASSERT_TRUE(rig);
    const float playerBoom = rig->boom.NormalizedTime();

    // Through the expert's first dig: every frame the ghost shows the recording at its time.
    engine::Vector3 stickAt = stick->position();
    int moves = 0;
    for (int frame = 0; frame < 900; ++frame) {
        engine::Runtime::Step(1.0f / 60.0f);
        const game::GhostSample want = game::ExpertGhost::SampleAt(*expert, ghost->Seconds());
        for (size_t c = 0; c < 5; ++c) ASSERT_EQ(ghost->Pose().channels[c], want.channels[c]) << "frame " << frame;
        if ((stick->position() - stickAt).magnitude() > 1e-4f) ++moves;
        stickAt = stick->position();
    }
    EXPECT_NEAR(ghost->Seconds(), 901.0 / 60.0, 1e-3);
    EXPECT_GT(moves, 100) << "the ghost's arm moves as the expert's did";
    EXPECT_EQ(rig->boom.NormalizedTime(), playerBoom) << "the player's machine, untouched, stands still";
    EXPECT_FALSE(ghost->label->text.empty());
}

}  // namespace
