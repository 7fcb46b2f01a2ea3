// Watching an attempt again from the report, driven by fingers on the viewer's own buttons
// through the input layer: the level plays with REPLAY shown, twice as fast at x2, stands still
// when paused (while the camera still orbits), goes back and forth on the scrub bar to exactly
// the state it had there, ends as recorded, and returns to the report without storing anything.
#include "game/report/replay_viewer.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/content.h"
#include "engine/reflect/prefab_library.h"
#include "engine/time/time.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/text.h"
#include "game/autopilot/autopilot.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/excavator/orbit_camera.h"
#include "game/report/attempt_history.h"
#include "game/report/attempt_recorder.h"
#include "game/report/play_state_hash.h"
#include "game/report/play_tape.h"
#include "game/report/report_screen.h"
#include "game/scoring/score_manager.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_runtime.h"

namespace {

constexpr float Frame = 1.0f / 60.0f;

// The main loop's frame, as the window runs it: through the replay's frame driver.
void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Runtime::Frame(Frame);
}

engine::Vector2 Centre(const std::string& path, float across = 0.5f) {
    engine::Canvas::ForceUpdateCanvases();
    engine::SceneObject* object = engine::SceneObject::Find(path);
    EXPECT_TRUE(object) << path;
    if (!object) return {};
    const auto corners = object->GetComponent<engine::RectTransform>()->GetWorldCorners();
    return {corners[0].x + (corners[2].x - corners[0].x) * across, (corners[0].y + corners[2].y) * 0.5f};
}

// A finger down and up on a button (or at a share across a bar).
void Tap(const std::string& path, float across = 0.5f) {
    const engine::Vector2 at = Centre(path, across);
    engine::Input::QueueTouch(3, engine::TouchPhase::Began, at);
    Frames(1);
    engine::Input::QueueTouch(3, engine::TouchPhase::Ended, at);
    Frames(1);
}

class ReplayViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetHeadlessRuntime();
        engine::AudioSystem::UseDevice(std::make_unique<engine::RecordingAudioDevice>());
        engine::Clock::Set([] { return engine::Time::unscaledTime; });
        game::AttemptRecorder::InstallForLevels();
        game::PlayTape::Instance().SetRecording(true);
    }
    void TearDown() override {
        game::ReplayViewer::StopWatching();
        game::PlayTape::Instance().SetRecording(false);
        engine::Runtime::Reset();
        engine::PrefabLibrary::Clear();
        engine::Clock::Set(nullptr);
    }
    testing_support::FreshDataFolder folder;
};

TEST_F(ReplayViewerTest, WatchTheAutopilotsDirt1FromTheReportAndBack) {
    // The autopilot plays Dirt1 once; its attempt and recording go to the history.
    engine::Random::Seed(1);
    engine::Content::Install();
    game::Autopilot::InstallForLevels(1);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Dirt1"));
    for (int i = 0; i < 40000; ++i) {
        engine::Runtime::Step(Frame);
        if (game::ScoreManager* score = game::ScoreManager::instance(); score && score->scoreCalculated) break;
    }
    ASSERT_TRUE(game::AttemptRecorder::LastRecording());
    const game::PlayRecording recorded = *game::AttemptRecorder::LastRecording();
    ASSERT_TRUE(game::AttemptHistory::FlushShared());
    ASSERT_EQ(game::AttemptHistory::Shared().Load().size(), 1u);
    // The autopilot's thumbs leave with it.
    engine::Input::Reset();

    game::ReportScreen::requestedLevel = "Dirt1";
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Report"));
    Frames(2);
    engine::SceneObject* watch = engine::SceneObject::Find("Canvas/WatchReplay");
    ASSERT_TRUE(watch);
    EXPECT_TRUE(watch->activeSelf()) << "the attempt has a recording";
    Tap("Canvas/WatchReplay/Face");
    Frames(1);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "Dirt1");
    ASSERT_TRUE(game::ReplayViewer::Watching());
    ASSERT_TRUE(engine::SceneObject::Find("ReplayControls(Clone)") || engine::SceneObject::Find("ReplayControls"));
    const engine::SceneObject* mark = engine::SceneObject::Find("ReplayControls/Bar/Mark/Label");
    if (!mark) mark = engine::SceneObject::Find("ReplayControls(Clone)/Bar/Mark/Label");
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->GetComponent<engine::Text>()->text, "REPLAY");
    const std::string bar = mark->transform().parent()->parent()->parent()->sceneObject().name + "/Bar";

    // x1: one recorded frame a frame; x2: two.
    size_t at = game::ReplayViewer::Position();
    Frames(30);
    EXPECT_EQ(game::ReplayViewer::Position(), at + 30);
    Tap(bar + "/Double/Face");
    at = game::ReplayViewer::Position();
    Frames(30);
    EXPECT_EQ(game::ReplayViewer::Position(), at + 60);
    Tap(bar + "/Half/Face");
    at = game::ReplayViewer::Position();
    Frames(30);
    EXPECT_EQ(game::ReplayViewer::Position(), at + 15);
    Tap(bar + "/Normal/Face");

    // Paused: the level stands still, the camera still orbits under a finger.
    Tap(bar + "/Play/Face");
    ASSERT_TRUE(game::ReplayViewer::Paused());
    at = game::ReplayViewer::Position();
    const uint64_t still = game::PlayStateHash::OfScene();
    auto* rig = game::ExcavatorAnimatorController::instance();
    ASSERT_TRUE(rig && rig->orbitCam);
    const float yawBefore = rig->orbitCam->x;
    engine::Input::QueueTouch(4, engine::TouchPhase::Began, {640, 300});
    Frames(1);
    for (int i = 1; i <= 10; ++i) {
        engine::Input::QueueTouch(4, engine::TouchPhase::Moved, {640.0f + 20.0f * i, 300});
        Frames(1);
    }
    engine::Input::QueueTouch(4, engine::TouchPhase::Ended, {840, 300});
    Frames(30);
    EXPECT_EQ(game::ReplayViewer::Position(), at);
    EXPECT_EQ(game::PlayStateHash::OfScene(), still);
    EXPECT_GT(std::fabs(rig->orbitCam->x - yawBefore), 10.0f) << "the camera orbits while paused";
    Tap(bar + "/Play/Face");
    EXPECT_FALSE(game::ReplayViewer::Paused());

    // Forward on the scrub bar, then back to where we were: the same state, bit for bit.
    Tap(bar + "/Play/Face");
    const size_t mark1 = game::ReplayViewer::Position();
    const uint64_t atMark1 = game::PlayStateHash::OfScene();
    Tap(bar + "/Scrub", 0.75f);
    const size_t length = game::ReplayViewer::Length();
    EXPECT_NEAR(static_cast<double>(game::ReplayViewer::Position()), 0.75 * length, 0.03 * length);
    game::ReplayViewer::SeekTo(mark1);
    Frames(1);
    EXPECT_EQ(game::ReplayViewer::Position(), mark1);
    EXPECT_EQ(game::PlayStateHash::OfScene(), atMark1) << "scrubbing back plays the same frames again";

    // To the end: the replay ends as the attempt did.
    Tap(bar + "/Play/Face");
    Tap(bar + "/Scrub", 1.0f);
    Frames(5);
    EXPECT_EQ(game::ReplayViewer::Position(), length);
    ASSERT_TRUE(game::AttemptRecorder::LastReplayResult());
    EXPECT_EQ(game::AttemptRecorder::LastReplayResult()->Stars(), recorded.Stars());
    EXPECT_EQ(game::AttemptRecorder::LastReplayResult()->stateHash, recorded.stateHash);

    Tap(bar + "/Back/Face");
    Frames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Report");
    EXPECT_FALSE(game::ReplayViewer::Watching());
    EXPECT_FALSE(game::PlayTape::Instance().Replaying());
    EXPECT_FALSE(engine::Runtime::HasFrameDriver());
    ASSERT_TRUE(game::AttemptHistory::FlushShared());
    EXPECT_EQ(game::AttemptHistory::Shared().Load().size(), 1u) << "watching stores no attempt";
}

}  // namespace
