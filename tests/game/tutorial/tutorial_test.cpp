// The lessons as the content folder lays them out, driven through their on-screen joysticks
// with fingers put down through the input layer: each step shows its joystick, rings and panel,
// passes only when its axis has reached both ends and the joystick is let go, is praised in the
// banner, and the joystick parts not taught yet do not move the machine.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/content.h"
#include "engine/io/player_prefs.h"
#include "engine/reflect/prefab_library.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/image.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/excavator/joy_stick_controller.h"
#include "game/scoring/level_complete_animator.h"
#include "game/tutorial/joy_stick_ui_controller.h"
#include "game/tutorial/tutorial_controller.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"

namespace {

using game::TutorialStep;

class TutorialTest : public testing_support::HeadlessTest {
protected:
    void Open(const std::string& scene) {
        engine::AudioSystem::UseDevice(std::make_unique<engine::RecordingAudioDevice>());
        engine::Content::Install();
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(scene));
        Step();
        tutorial = game::TutorialController::instance();
        rig = game::ExcavatorAnimatorController::instance();
        ASSERT_TRUE(tutorial && rig);
        ui = tutorial->joyStickUIController.Get();
        left = tutorial->leftJoyStickController.Get();
        right = tutorial->rightJoyStickController.Get();
        banner = tutorial->levelCompleteAnimator.Get();
        ASSERT_TRUE(ui && left && right && banner);
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        engine::PrefabLibrary::Clear();
    }

    static engine::Vector2 ScreenPoint(game::JoyStickController* joystick, engine::Vector2 value) {
        engine::Canvas::ForceUpdateCanvases();
        const auto corners = engine::RectTransform::Of(*joystick)->GetWorldCorners();
        const engine::Vector2 min{corners[0].x, corners[0].y};
        const engine::Vector2 max{corners[2].x, corners[2].y};
        const engine::Vector2 centre = (min + max) * 0.5f;
        return {centre.x + value.x * (max.x - min.x) * 0.5f, centre.y + value.y * (max.y - min.y) * 0.5f};
    }
    // A finger down on the joystick at one stick position, dragged through the others, held
    // there for a moment each; lifted unless keepHeld.
    void Drag(game::JoyStickController* joystick, const std::vector<engine::Vector2>& path, bool keepHeld = false) {
        engine::Input::QueueTouch(0, engine::TouchPhase::Began, ScreenPoint(joystick, path.front()));
        Simulate(0.3f);
        for (size_t i = 1; i < path.size(); ++i) {
            engine::Input::QueueTouch(0, engine::TouchPhase::Moved, ScreenPoint(joystick, path[i]));
            Simulate(0.3f);
        }
        if (!keepHeld) Lift(joystick, path.back());
    }
    void Lift(game::JoyStickController* joystick, engine::Vector2 at) {
        engine::Input::QueueTouch(0, engine::TouchPhase::Ended, ScreenPoint(joystick, at));
        Step();
    }
    static bool Active(const engine::Handle<engine::SceneObject>& object) {
        return object.Get() && object.Get()->activeInHierarchy();
    }
    static bool Showing(const engine::Handle<game::TutorialInfoPanelController>& panel) {
        return panel.Get() && panel.Get()->IsShowing() && panel.Get()->instruction.Get() &&
               panel.Get()->instruction.Get()->sceneObject().activeInHierarchy();
    }
    static std::string BaseSprite(game::JoyStickController* joystick) {
        return joystick->GetComponent<engine::Image>()->sprite;
    }
    // The step's praise: the banner comes in with its text 0.5 s after the step is passed, and
    // the next step begins 2 s after that.
    void ExpectPraise(const std::string& text, TutorialStep next) {
        Simulate(0.6f);
        EXPECT_EQ(banner->BannerText(), text);
        EXPECT_NE(tutorial->currentStep, next) << "the step changes only after the praise";
        Simulate(2.0f);
        EXPECT_EQ(tutorial->currentStep, next);
    }

    testing_support::FreshDataFolder dataFolder;
    game::TutorialController* tutorial = nullptr;
    game::ExcavatorAnimatorController* rig = nullptr;
    game::JoyStickUIController* ui = nullptr;
    game::JoyStickController* left = nullptr;
    game::JoyStickController* right = nullptr;
    game::LevelCompleteAnimator* banner = nullptr;
};

constexpr float Push = 0.9f;
const std::vector<engine::Vector2> UpAndDown = {{0, Push}, {0, -Push}};
const std::vector<engine::Vector2> LeftAndRight = {{-Push, 0}, {Push, 0}};
// One way only, so a motion that moves cannot come back to where it started.
const std::vector<engine::Vector2> Sideways = {{Push, 0}};
const std::vector<engine::Vector2> Up = {{0, Push}};

TEST_F(TutorialTest, TheSimpleLessonTeachesStickBoomAndSwingOneAtATime) {
    engine::PlayerPrefs::SetInt("Controls", 1);
    Open("Tutorial1");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Controls"), 0) << "the lesson's scheme becomes the player's";
    EXPECT_TRUE(tutorial->IsSimple());

    // The first seconds belong to the guide: no step, no rings.
    Simulate(4.5f);
    EXPECT_EQ(tutorial->currentStep, TutorialStep::None);
    EXPECT_FALSE(Active(ui->leftCapsuleRings) || Active(ui->rightCapsuleRings) || Active(ui->leftCircleRings) ||
                 Active(ui->rightCircleRings));
    for (const auto& arrow : tutorial->arrows)
        EXPECT_FALSE(Active(arrow)) << "the zone's arrows wait for the last step";

    // Stick: the left joystick alone, on a capsule, with its rings and, a second later, its panel.
    Simulate(0.6f);
    ASSERT_EQ(tutorial->currentStep, TutorialStep::Stick);
    EXPECT_FALSE(right->sceneObject().activeInHierarchy()) << "the right joystick is not taught yet";
    EXPECT_EQ(BaseSprite(left), ui->capsule);
    EXPECT_TRUE(Active(ui->leftCapsuleRings));
    Simulate(1.3f);
    EXPECT_TRUE(Showing(ui->leftCapsulePanel));

    // Sideways on the left joystick does not swing the machine yet.
    const float swing = rig->rotate.NormalizedTime();
    Drag(left, Sideways);
    EXPECT_FLOAT_EQ(rig->rotate.NormalizedTime(), swing) << "the swing is taught last";

    // Both ends with the finger kept down do not pass the step; letting go does.
    const float reach = rig->stickAndBucket.NormalizedTime();
    Drag(left, {{0, Push}, {0, -Push}, {0, Push}}, true);
    EXPECT_NE(rig->stickAndBucket.NormalizedTime(), reach) << "the taught motion moves the machine";
    Simulate(1.0f);
    EXPECT_EQ(tutorial->currentStep, TutorialStep::Stick);
    EXPECT_TRUE(tutorial->max && tutorial->min);
    Lift(left, UpAndDown.back());
    EXPECT_FALSE(Showing(ui->leftCapsulePanel)) << "the panel leaves with the step";
    ExpectPraise("NICE JOB!", TutorialStep::Boom);

    // Boom: the right joystick comes in on its capsule, with its rings and panel.
    EXPECT_TRUE(right->sceneObject().activeInHierarchy());
    EXPECT_EQ(BaseSprite(right), ui->capsule);
    EXPECT_TRUE(Active(ui->rightCapsuleRings));
    Simulate(1.3f);
    EXPECT_TRUE(Showing(ui->rightCapsulePanel));
    Drag(left, Sideways);
    EXPECT_FLOAT_EQ(rig->rotate.NormalizedTime(), swing) << "still no swing";
    Drag(right, LeftAndRight, true);
    EXPECT_EQ(right->X(), 0.0f) << "the Simple scheme has no separate bucket";
    Lift(right, LeftAndRight.back());
    const float boom = rig->boom.NormalizedTime();
    Drag(right, Up);
    EXPECT_NE(rig->boom.NormalizedTime(), boom);
    Drag(right, UpAndDown);
    // The Simple scheme skips the bucket.
    ExpectPraise("THAT'S IT!", TutorialStep::Rotate);

    // Swing: the arrows over the zone, the left joystick turns round with its rings and panel,
    // and now it swings the machine.
    for (const auto& arrow : tutorial->arrows) EXPECT_TRUE(Active(arrow));
    Simulate(0.8f);
    EXPECT_EQ(BaseSprite(left), ui->circle);
    EXPECT_FALSE(Active(ui->leftCapsuleRings));
    EXPECT_TRUE(Active(ui->leftCircleRings));
    Simulate(0.6f);
    EXPECT_TRUE(Showing(ui->leftCirclePanel));
    Drag(left, Sideways);
    EXPECT_NE(rig->rotate.NormalizedTime(), swing);
    Drag(right, LeftAndRight, true);
    EXPECT_EQ(right->X(), 0.0f) << "still no separate bucket";
    Lift(right, LeftAndRight.back());
}

TEST_F(TutorialTest, TheRealisticLessonAddsTheBucketStep) {
    Open("Tutorial2");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Controls"), 1);
    Simulate(5.2f);
    ASSERT_EQ(tutorial->currentStep, TutorialStep::Stick);
    Drag(left, UpAndDown);
    ExpectPraise("NICE JOB!", TutorialStep::Boom);
    const float bucket = rig->bucket.NormalizedTime();
    Drag(right, Sideways);
    EXPECT_FLOAT_EQ(rig->bucket.NormalizedTime(), bucket) << "the bucket waits for its own step";
    Drag(right, UpAndDown);
    ExpectPraise("AWESOME!", TutorialStep::Bucket);

    Simulate(0.8f);
    EXPECT_EQ(BaseSprite(right), ui->circle);
    EXPECT_TRUE(Active(ui->rightCircleRings));
    Simulate(0.6f);
    EXPECT_TRUE(Showing(ui->rightCirclePanel));
    const float swing = rig->rotate.NormalizedTime();
    Drag(left, Sideways);
    EXPECT_FLOAT_EQ(rig->rotate.NormalizedTime(), swing) << "the swing comes after the bucket";
    Drag(right, Sideways);
    EXPECT_NE(rig->bucket.NormalizedTime(), bucket);
    Drag(right, LeftAndRight);
    ExpectPraise("THAT'S IT!", TutorialStep::Rotate);
    Drag(left, Sideways);
    EXPECT_NE(rig->rotate.NormalizedTime(), swing);
}

// Under the ISO pattern the joysticks' up-and-down axes swap the boom and the stick: each
// up-and-down panel names the motion the joystick really drives, and that motion moves.
TEST_F(TutorialTest, TheUpAndDownPanelsNameWhatTheISOPatternMoves) {
    struct Case {
        const char* scene;
        const char* leftNames;
        const char* rightNames;
    };
    for (const Case& c : {Case{"Tutorial1", "The boom lifts", "The arm reaches"},
                          Case{"Tutorial2", "The boom lifts", "The stick reaches"}}) {
        SCOPED_TRACE(c.scene);
        engine::PlayerPrefs::SetInt("ControlsSAEISO", 1);
        Open(c.scene);
        Simulate(5.2f);
        ASSERT_EQ(tutorial->currentStep, TutorialStep::Stick);
        Simulate(1.3f);
        ASSERT_TRUE(Showing(ui->leftCapsulePanel));
        const std::string leftText = ui->leftCapsulePanel.Get()->instruction.Get()->text;
        EXPECT_NE(leftText.find(c.leftNames), std::string::npos) << leftText;
        const float boom = rig->boom.NormalizedTime();
        Drag(left, Up);
        EXPECT_NE(rig->boom.NormalizedTime(), boom) << "the left joystick's up and down is the boom";
        Drag(left, UpAndDown);
        ExpectPraise("NICE JOB!", TutorialStep::Boom);
        Simulate(1.3f);
        ASSERT_TRUE(Showing(ui->rightCapsulePanel));
        const std::string rightText = ui->rightCapsulePanel.Get()->instruction.Get()->text;
        EXPECT_NE(rightText.find(c.rightNames), std::string::npos) << rightText;
    }
}

TEST_F(TutorialTest, APanelAskedToHideBeforeItHasShownStaysShown) {
    Open("Tutorial1");
    Simulate(5.2f);
    game::TutorialInfoPanelController* panel = ui->leftCapsulePanel.Get();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->IsShowing());
    panel->HidePanel();
    Simulate(1.2f);
    EXPECT_TRUE(panel->IsShowing());
}

}  // namespace
