// The real job levels laid out on the window shapes players have (16:9, 4:3, 5:4): what the
// HUD shows sits on the screen, and what it hides stays off it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/content.h"
#include "engine/io/player_prefs.h"
#include "engine/reflect/prefab_library.h"
#include "engine/render/font.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/time/time.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text.h"
#include "game/dirt/grid/generate_dirt_grid.h"
#include "game/hazards/buried_utility.h"
#include "game/hazards/utility_proximity_warning.h"
#include "game/objectives/job_progress.h"
#include "game/scoring/feedback_controller.h"
#include "game/scoring/pause_panel_controller.h"
#include "game/scoring/score_manager.h"
#include "game/scoring/simple_feedback_controller.h"
#include "game/shell/bonus_level_ui.h"
#include "game/shell/level_data.h"
#include "game/shell/task_select.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"
#include "tests/support/screen_rect.h"

using namespace engine;

namespace {

struct Shape {
    int width, height;
};

using testing_support::ScreenRect;

// Loads whole content scenes and measures them in screen pixels. Open brings up a scene at a given
// size, and RectOf and ScreenArea give the rectangles a test compares. GoogleTest makes a new
// fixture object for each test, so each test also has its own data folder member.
class LevelLayoutTest : public testing_support::HeadlessTest {
protected:
    // A failed Install is fatal here, and GoogleTest then skips the test body, so no layout is
    // measured without the content.
    void SetUp() override {
        HeadlessTest::SetUp();
        AudioSystem::UseDevice(std::make_unique<RecordingAudioDevice>());
        ASSERT_TRUE(Content::Install());
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        PrefabLibrary::Clear();
    }

    // Sets the window size before the load, so the scene is laid out for that shape from its first
    // frame. The three frames afterwards let start-up and layout settle before a test measures
    // anything.
    void Open(const std::string& scene, Shape shape) {
        Runtime::Reset();
        Screen::width = shape.width;
        Screen::height = shape.height;
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene)) << scene;
        Step(3);
    }

    // Forces a canvas update, so changes made since the last frame, such as a button switched on,
    // are in the measure. Inactive objects are found too, because hidden parts are measured as
    // well. Corners 0 and 2 are opposite ones and give the minimum and the maximum. An object
    // without a RectTransform gives an empty rectangle.
    static ScreenRect RectOf(const std::string& path) {
        Canvas::ForceUpdateCanvases();
        SceneObject* object = SceneObject::FindIncludingInactive(path);
        EXPECT_TRUE(object) << path;
        RectTransform* rect = RectTransform::Of(object);
        if (!rect) return {};
        const std::array<Vector3, 4> c = rect->GetWorldCorners();
        return {c[0].x, c[0].y, c[2].x, c[2].y};
    }
    static ScreenRect ScreenArea() {
        return {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    }

    testing_support::FreshDataFolder dataFolder;
};

// Width to height is 1.78 for the first two, then 1.33 and 1.25. The first two share a shape and
// differ in size, which can show up offsets that do not scale.
constexpr Shape Shapes[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {1280, 1024}};
constexpr const char* Levels[] = {"Dirt1", "Dirt2", "DirtBonus"};

// Measures the panel parked, paused and parked again in 3 x 4 = 12 openings. The 60 frames after
// each call give the slide time to end; measured sooner, the panel could still be on its way.
TEST_F(LevelLayoutTest, TheHiddenPausePanelStaysOffEveryScreenShapeAndCoversItWhenPaused) {
    for (const char* level : Levels) {
        for (const Shape shape : Shapes) {
            Open(level, shape);
            const std::string where =
                std::string(level) + " at " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
            EXPECT_FALSE(RectOf("LevelHud/PausePanel").Overlaps(ScreenArea()))
                << where << ": a band of the panel shows";
            auto* panel = FindObjectOfType<game::PausePanelController>();
            ASSERT_TRUE(panel) << where;
            panel->Pause();
            Step(60);
            // The relation is turned round here: the screen must lie inside the panel, so that no
            // strip of the level stays uncovered.
            EXPECT_TRUE(ScreenArea().Inside(RectOf("LevelHud/PausePanel"))) << where << ": paused";
            panel->Continue();
            Step(60);
            EXPECT_FALSE(RectOf("LevelHud/PausePanel").Overlaps(ScreenArea())) << where << ": after continue";
        }
    }
}

// Holds each part against the screen and against the other parts. The axis labels are children of
// the joysticks but are listed on their own, so a label has to sit outside its parent's rectangle.
TEST_F(LevelLayoutTest, TheHudsPartsSitOnScreenApartFromEachOtherOnEveryShape) {
    const char* parts[] = {"LevelHud/PauseButtonReal",
                           "LevelHud/TimerPill",
                           "LevelHud/DamagePill",
                           "LevelHud/JobCard",
                           "Hud/CameraButton",
                           "Hud/Controls/LeftJoyStickParent",
                           "Hud/Controls/RightJoyStickParent",
                           "Guide/Velka",
                           "Guide/InstructionBubble",
                           "Hud/HelpButton",
                           "Hud/Controls/LeftJoyStickParent/AxisLabel",
                           "Hud/Controls/RightJoyStickParent/AxisLabel"};
    for (const char* level : Levels) {
        for (const Shape shape : Shapes) {
            Open(level, shape);
            const std::string where =
                std::string(level) + " at " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
            // The guide's bubble, once it has slid down beside her, fits the screen too.
            Simulate(1.5f);
            ASSERT_TRUE(SceneObject::Find("Guide/InstructionBubble")) << where;
            EXPECT_TRUE(RectOf("Guide/InstructionBubble").Inside(ScreenArea())) << where << ": the guide's bubble";
            for (size_t i = 0; i < std::size(parts); ++i) {
                ASSERT_TRUE(SceneObject::FindIncludingInactive(parts[i])) << where << ": " << parts[i];
                EXPECT_TRUE(RectOf(parts[i]).Inside(ScreenArea())) << where << ": " << parts[i];
                // Starting at i + 1 takes each pair once and never a part with itself: 12 parts
                // give 66 pairs.
                for (size_t j = i + 1; j < std::size(parts); ++j) {
                    EXPECT_FALSE(RectOf(parts[i]).Overlaps(RectOf(parts[j])))
                        << where << ": " << parts[i] << " covers " << parts[j];
                }
            }
        }
    }
}

// Takes each level from its fresh HUD through the warning time, the overtime and a first hit.
// Opening a scene per row starts the damage count at 0 again.
TEST_F(LevelLayoutTest, TheHudShowsTheJobItsCountTheTimeLeftAndTheDamage) {
    struct Case {
        const char* level;
        const char* counter;
        const char* timeLeft;
    };
    const Case cases[] = {{"Dirt1", "Loads in the truck  0 / 30", "05:00"},
                          {"Dirt2", "Trench dug  0%", "06:00"},
                          {"DirtBonus", "Heap moved back  0 / 60", "05:00"}};
    for (const Case& c : cases) {
        Open(c.level, {1280, 720});
        Simulate(0.5f);
        const game::JobProgress* job = game::JobProgress::Current();
        ASSERT_TRUE(job) << c.level;
        EXPECT_FALSE(job->JobText().empty()) << c.level;
        EXPECT_EQ(SceneObject::Find("LevelHud/JobCard/JobLine")->GetComponent<Text>()->text, job->JobText());
        EXPECT_EQ(SceneObject::Find("LevelHud/JobCard/Counter")->GetComponent<Text>()->text, c.counter) << c.level;
        Text* time = SceneObject::Find("LevelHud/TimerPill/TimeLabel")->GetComponent<Text>();
        // A little over half a second has gone, so Dirt1 has more than 299 of its 300 s left,
        // which rounded up still reads 05:00.
        EXPECT_EQ(time->text, c.timeLeft) << c.level << ": the whole seconds left, rounded up";
        const Color calm = time->color;
        Text* damage = SceneObject::Find("LevelHud/DamagePill/Label")->GetComponent<Text>();
        EXPECT_EQ(damage->text, "0 / 2");

        // 29 s before the limit the time turns to the warning colour; past it, the overtime shows.
        auto* score = game::ScoreManager::instance();
        auto* timer = score->timer.Get();
        // With the time scale at 0, one long step moves the stopwatch, which runs on unscaled
        // time, while the game stands still. For Dirt1 the step is 300 s less the time already run
        // less 29, which leaves 29 s on the clock.
        Time::timeScale = 0.0f;
        Runtime::Step(static_cast<float>(score->maxNumberOfSeconds - timer->stopWatch.TotalSeconds() - 29.0));
        Time::timeScale = 1.0f;
        // Another quarter second leaves 28.75 s, which rounds up to 00:29.
        Simulate(0.25f);
        EXPECT_EQ(time->text, "00:29") << c.level;
        EXPECT_EQ(time->color, timer->warningColor);
        EXPECT_NE(calm, timer->warningColor);
        Time::timeScale = 0.0f;
        // From 28.75 s left, 32 s more put the clock 3.25 s past the limit, and the next quarter
        // second makes it 3.5. Only the plus sign and the minutes are compared, so the exact
        // second does not matter.
        Runtime::Step(32.0f);
        Time::timeScale = 1.0f;
        Simulate(0.25f);
        EXPECT_EQ(time->text.substr(0, 4), "+00:") << c.level;

        // A hit: the count, the pop-up where it happened.
        game::ScoreManager::CountDamage(1.0f, false, SceneObject::Find("Excavator")->transform().position());
        Step(2);
        EXPECT_EQ(damage->text, "1 / 2");
        SceneObject* popup = SceneObject::FindIncludingInactive("LevelHud/Popups/DamageText");
        EXPECT_TRUE(popup->activeSelf());
        EXPECT_EQ(popup->GetComponent<Text>()->text, "OUCH!  1 / 2");
        EXPECT_TRUE(RectOf("LevelHud/Popups/DamageText").Inside(ScreenArea()));
        Simulate(2.0f);
        EXPECT_FALSE(popup->activeSelf()) << "the pop-up is short";
    }
}

TEST_F(LevelLayoutTest, TheWaterMainIsMarkedOnTheGroundAlongItsPathAndTheBucketWatchesIt) {
    Open("Dirt2", {1280, 720});
    auto* main = FindObjectOfType<game::BuriedUtility>();
    ASSERT_TRUE(main) << "the water main is a buried line";
    const game::GenerateDirtGrid* grid = game::GenerateDirtGrid::instance();
    // Half a cell, added on each side below to get from the outermost grid points to the edges of
    // their cells.
    const float half = game::GenerateDirtGrid::oneFeetInMeters * 0.5f;
    const Vector3 a = grid->GridPointToWorld({0, 0, 0});
    const Vector3 b =
        grid->GridPointToWorld({static_cast<float>(grid->xCount - 1), 0, static_cast<float>(grid->zCount - 1)});
    int dashes = 0, flags = 0, sides[2] = {0, 0};
    for (Transform* object : SceneObject::Find("Site")->GetComponentsInChildren<Transform>()) {
        const std::string& name = object->sceneObject().name;
        const bool dash = name == "Dash";
        if (!dash && name != "Flag") continue;
        // rfind with position 0 matches only at the start, so this asks whether the parent's name
        // begins with Stake. Pieces fixed to such a parent are left out of the position checks and
        // of the counts.
        if (object->parent() && object->parent()->sceneObject().name.rfind("Stake", 0) == 0) continue;
        const Vector3 p = object->position();
        // Over the main's path, on the ground: a dash within a hand of the line, a flag beside it.
        EXPECT_LT(std::abs(p.z - main->transform().position().z), dash ? 0.1f : 0.4f) << name;
        EXPECT_LT(p.y, dash ? 0.02f : 1.0f) << name;
        // Never on the cells the bucket digs.
        const bool onGrid = p.x > std::min(a.x, b.x) - half && p.x < std::max(a.x, b.x) + half &&
                            p.z > std::min(a.z, b.z) - half && p.z < std::max(a.z, b.z) + half;
        EXPECT_FALSE(onGrid) << name << " at " << p.x << ", " << p.z;
        (dash ? dashes : flags)++;
        sides[p.x < main->transform().position().x ? 0 : 1]++;
    }
    EXPECT_GE(dashes, 10);
    EXPECT_GE(flags, 4);
    EXPECT_GT(sides[0], 0) << "marked on both sides of the dig";
    EXPECT_GT(sides[1], 0);
    auto* warning = FindObjectOfType<game::UtilityProximityWarning>();
    ASSERT_TRUE(warning) << "the dirt bucket carries the warning";
    EXPECT_EQ(warning->Level(), game::UtilityWarningLevel::Clear) << "the bucket starts well above the main";
    // The level Clear alone would not show that a main was found; a distance below 10 does.
    EXPECT_LT(warning->NearestDistance(), 10.0f) << "and watches it";
}

TEST_F(LevelLayoutTest, TheJoysticksNameTheirMotionsAndTheHelpFollowsTheScheme) {
    struct Case {
        int controls, saeIso;
        const char* left;
        const char* right;
    };
    // With Controls at 0 the left stick moves stick and bucket together. With Controls at 1,
    // ControlsSAEISO swaps boom and stick between the two sides, while swing stays left and bucket
    // right.
    const Case cases[] = {{0, 0, "\u2195 STICK + BUCKET   \u2194 SWING", "\u2195 BOOM"},
                          {1, 0, "\u2195 STICK   \u2194 SWING", "\u2195 BOOM   \u2194 BUCKET"},
                          {1, 1, "\u2195 BOOM   \u2194 SWING", "\u2195 STICK   \u2194 BUCKET"}};
    for (const Case& c : cases) {
        PlayerPrefs::SetInt("Controls", c.controls);
        PlayerPrefs::SetInt("ControlsSAEISO", c.saeIso);
        Open("Dirt1", {1280, 720});
        EXPECT_EQ(SceneObject::Find("Hud/Controls/LeftJoyStickParent/AxisLabel/Text")->GetComponent<Text>()->text,
                  c.left);
        EXPECT_EQ(SceneObject::Find("Hud/Controls/RightJoyStickParent/AxisLabel/Text")->GetComponent<Text>()->text,
                  c.right);

        SceneObject* help = SceneObject::FindIncludingInactive("Hud/HelpPanel");
        ASSERT_TRUE(help);
        EXPECT_FALSE(help->activeSelf());
        // Key down and key up each get a frame of their own, so the press is seen and the key is
        // not left held.
        Input::QueueKey(KeyCode::F1, true);
        Step();
        Input::QueueKey(KeyCode::F1, false);
        Step();
        EXPECT_TRUE(help->activeSelf()) << "F1 opens the help";
        const std::string keys = SceneObject::Find("Hud/HelpPanel/Card/Keyboard")->GetComponent<Text>()->text;
        EXPECT_NE(keys.find("F / H   SWING"), std::string::npos) << keys;
        // Both sides are truth values, so the arrow line must be there when Controls is 1 and must
        // be absent when it is 0.
        EXPECT_EQ(keys.find("\u2190 / \u2192   BUCKET") != std::string::npos, c.controls == 1)
            << "the right arrows curl the bucket in the Realistic scheme only: " << keys;
        EXPECT_TRUE(RectOf("Hud/HelpPanel/Card").Inside(ScreenArea()));
        SceneObject::Find("Hud/HelpPanel")->GetComponent<Button>()->Press();
        EXPECT_FALSE(help->activeSelf()) << "a tap closes it";
        SceneObject::Find("Hud/HelpButton")->GetComponent<Button>()->Press();
        EXPECT_TRUE(help->activeSelf()) << "the ? button opens it";
    }
}

// The fresh data folder makes this a first start, where some jobs are still locked. The hint is
// tied to the lock both ways: shown on a locked card and hidden on an open one.
TEST_F(LevelLayoutTest, LockedJobCardsSayWhatOpensThemAndOpenOnesDoNot) {
    Open("TaskSelect", {1280, 720});
    int locked = 0;
    for (game::TaskSelect* card : FindObjectsOfType<game::TaskSelect>()) {
        ASSERT_TRUE(card->lockHint) << card->levelIdentifier;
        // A card without a record counts as locked.
        const bool isLocked = !card->record() || card->record()->isLocked;
        EXPECT_EQ(card->lockHint->sceneObject().activeSelf(), isLocked) << card->levelIdentifier;
        if (!isLocked) continue;
        ++locked;
        EXPECT_FALSE(card->lockHint->text.empty()) << card->levelIdentifier;
        if (card->levelIdentifier == "Dirt2") {
            EXPECT_EQ(card->lockHint->text, "Finish job 1");
        }
    }
    EXPECT_GT(locked, 0) << "a first start has locked jobs";
    // On a first start the bonus cards are expected to be locked, so there is no branch here, and
    // each text is compared with what the card itself works out.
    for (game::BonusLevelUI* card : FindObjectsOfType<game::BonusLevelUI>()) {
        ASSERT_TRUE(card->lockHint) << card->levelIdentifier;
        EXPECT_TRUE(card->lockHint->sceneObject().activeSelf()) << card->levelIdentifier;
        EXPECT_EQ(card->lockHint->text, card->UnlockHintText());
    }
}

// The size changes after the scene is open, so a parking place that suited a height of 720 must
// also follow the change to 768, or the panel's edge could come into view.
TEST_F(LevelLayoutTest, AWindowMadeTallerWhileHiddenKeepsThePanelOff) {
    Open("Dirt1", {1280, 720});
    Screen::width = 1024;
    Screen::height = 768;
    Step(2);
    EXPECT_FALSE(RectOf("LevelHud/PausePanel").Overlaps(ScreenArea()));
}

TEST_F(LevelLayoutTest, NoGroundSheetLiesUnderTheDigGrid) {
    // A flat sheet (grass, a decal) below the yard's surface inside the grid's footprint shows
    // through every dug cell as the trench's floor.
    for (const char* level : Levels) {
        Open(level, {1280, 720});
        const game::GenerateDirtGrid* grid = game::GenerateDirtGrid::instance();
        ASSERT_TRUE(grid) << level;
        const float half = game::GenerateDirtGrid::oneFeetInMeters * 0.5f;
        const Vector3 a = grid->GridPointToWorld({0, 0, 0});
        const Vector3 b =
            grid->GridPointToWorld({static_cast<float>(grid->xCount - 1), static_cast<float>(grid->yCount - 1),
                                    static_cast<float>(grid->zCount - 1)});
        const Vector3 lo{std::min(a.x, b.x) - half, std::min(a.y, b.y) - half, std::min(a.z, b.z) - half};
        // The top is not the grid's own but 5 mm below height 0, so a sheet lying on the yard's
        // surface is not taken for one beneath it.
        const Vector3 hi{std::max(a.x, b.x) + half, -0.005f, std::max(a.z, b.z) + half};
        for (MeshFilter* filter : FindObjectsOfType<MeshFilter>()) {
            const Mesh* mesh = filter->sharedMesh().get();
            if (!mesh || !filter->sceneObject().activeInHierarchy()) continue;
            // Starts inside out, so the first corner sets both bounds.
            Vector3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
            // The three bits of corner choose min or max for each axis: 5 is binary 101, so max x,
            // min y and max z. All eight are transformed, because under a rotation any of them can
            // end up outermost in world space.
            for (int corner = 0; corner < 8; ++corner) {
                const Vector3 local{(corner & 1) ? mesh->boundsMax().x : mesh->boundsMin().x,
                                    (corner & 2) ? mesh->boundsMax().y : mesh->boundsMin().y,
                                    (corner & 4) ? mesh->boundsMax().z : mesh->boundsMin().z};
                const Vector3 p = filter->transform().TransformPoint(local);
                min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
                max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
            }
            const bool flat = max.y - min.y < 0.01f;
            // Sideways any overlap with the grid counts, but in height the sheet must lie wholly
            // between the bottom and the top of the box.
            const bool under =
                min.x < hi.x && max.x > lo.x && min.z < hi.z && max.z > lo.z && max.y < hi.y && min.y > lo.y;
            EXPECT_FALSE(flat && under) << level << ": " << filter->sceneObject().name << " lies under the dig grid";
        }
    }
}

// The title is held against both neighbours at each shape, since they may shift differently as the
// window changes.
TEST_F(LevelLayoutTest, TheStarCounterKeepsClearOfTheJobScreensTitle) {
    for (const Shape shape : Shapes) {
        Open("TaskSelect", shape);
        const std::string where = std::to_string(shape.width) + "x" + std::to_string(shape.height);
        const ScreenRect title = RectOf("Canvas/Title");
        EXPECT_FALSE(title.Overlaps(RectOf("Canvas/Reputation"))) << where;
        EXPECT_FALSE(title.Overlaps(RectOf("Canvas/ControlsButton"))) << where;
        EXPECT_TRUE(RectOf("Canvas/Reputation").Inside(ScreenArea())) << where;
    }
}

// Every text a result screen can show, laid out at its label's own size, fits the label: a
// longer one would run into the divider above it or off the card.
TEST_F(LevelLayoutTest, EveryFeedbackTextFitsItsLabelOnTheResultScreens) {
    // Here the order is correct, damage, time, not damage first as in some other helpers.
    struct Result {
        bool correct, damage, time, fail, water;
    };
    // One row for each text: all stars, then damage, correct and time missing in turn, then the
    // two kinds of failure. The failure rows have no stars, which changes nothing on the full
    // screen, as failure comes before the stars there.
    const Result results[] = {{true, true, true, false, false},   {true, false, true, false, false},
                              {false, true, true, false, false},  {true, true, false, false, false},
                              {false, false, false, true, false}, {false, false, false, true, true}};
    for (const char* scene : {"Dirt1Result", "Dirt2Result", "DirtBonusResult"}) {
        for (const Result& r : results) {
            game::LevelDoneData::correctStar = r.correct;
            game::LevelDoneData::damageStar = r.damage;
            game::LevelDoneData::timeStar = r.time;
            game::LevelDoneData::isFail = r.fail;
            game::LevelDoneData::isWaterFailState = r.water;
            Open(scene, {1280, 720});
            Text* label = nullptr;
            if (auto* full = FindObjectOfType<game::FeedbackController>()) {
                full->SetUpFeedback();
                label = full->feedbackText.Get();
            } else if (auto* simple = FindObjectOfType<game::SimpleFeedbackController>()) {
                if (r.fail) continue;  // the simple screen picks its text from the stars alone
                simple->SetUpFeedback();
                label = simple->feedbackText.Get();
            }
            ASSERT_TRUE(label) << scene;
            const Font* font = Font::Find(label->font, label->fontStyle == FontStyle::Bold);
            ASSERT_TRUE(font);
            const Rect box = label->rectTransform()->rect();
            // Uses the label's own size, spacing and width. As lines wrap at the box width, a long
            // text shows up as too much height; the width check is for a single word that cannot
            // be broken.
            TextLayoutSettings settings;
            settings.pixelSize = label->fontSize;
            settings.lineSpacing = label->lineSpacing;
            settings.wrapWidth = box.width;
            const TextLayout layout = LayoutText(*font, label->text, settings);
            EXPECT_LE(layout.height, box.height) << scene << ": \"" << label->text << "\"";
            EXPECT_LE(layout.width, box.width) << scene;
        }
    }
    // The flags are static and would otherwise carry the last row's water failure into a later
    // test.
    game::LevelDoneData::isFail = false;
    game::LevelDoneData::isWaterFailState = false;
}

TEST_F(LevelLayoutTest, AFailedJobsTwoButtonsSitCentredUnderTheReport) {
    game::LevelDoneData::isFail = true;
    for (const Shape shape : Shapes) {
        Open("Dirt1Result", shape);
        auto* screen = FindObjectOfType<game::FeedbackController>();
        ASSERT_TRUE(screen);
        // Brings the buttons up directly, without waiting for the timed reveal.
        screen->DisplayButtons(true);
        const ScreenRect report = RectOf("FeedbackScreen/Report");
        const ScreenRect menu = RectOf("FeedbackScreen/Buttons/MenuButton");
        const ScreenRect retry = RectOf("FeedbackScreen/Buttons/RetryButton");
        EXPECT_FALSE(SceneObject::FindIncludingInactive("FeedbackScreen/Buttons/NextButton")->activeSelf());
        // The middle of the pair is the mean of the menu button's left edge and the retry button's
        // right edge, whatever their widths. It may be a pixel off the report's middle. If the
        // hidden third button still took up room, the pair would sit to one side.
        EXPECT_NEAR((menu.xMin + retry.xMax) * 0.5f, (report.xMin + report.xMax) * 0.5f, 1.0f)
            << shape.width << "x" << shape.height;
        EXPECT_FALSE(menu.Overlaps(retry));
        EXPECT_TRUE(retry.Inside(ScreenArea()));
    }
    game::LevelDoneData::isFail = false;
}

TEST_F(LevelLayoutTest, TheBonusResultShowsItsStarAndTimeAndTellsSuccessFromFailure) {
    struct Case {
        bool allStars;
        const char* sprite;
        const char* title;
    };
    for (const Case c : {Case{true, "Star", "BONUS STAR!"}, Case{false, "StarEmpty", "NO STAR YET"}}) {
        // This star alone varies, so one missing star is enough to turn the screen to its failure
        // look.
        game::LevelDoneData::correctStar = c.allStars;
        game::LevelDoneData::damageStar = true;
        game::LevelDoneData::timeStar = true;
        game::LevelDoneData::minutes = 2;
        game::LevelDoneData::seconds = 7;
        Open("DirtBonusResult", {1024, 768});
        // Long enough for the reveal to end, so the star and the time are enabled when they are
        // checked.
        Simulate(3.0f);
        auto* screen = FindObjectOfType<game::SimpleFeedbackController>();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(screen->starImage && screen->timeText && screen->titleText && screen->ribbon);
        EXPECT_EQ(screen->starImage->sprite, c.sprite);
        EXPECT_TRUE(screen->starImage->enabled());
        EXPECT_EQ(screen->timeText->text, "Time - 02:07");
        EXPECT_TRUE(screen->timeText->enabled());
        EXPECT_EQ(screen->titleText->text, c.title);
        EXPECT_EQ(screen->ribbon->color, c.allStars ? screen->successColor : screen->failColor);
        const ScreenRect card = RectOf("SimpleFeedbackScreen/Card");
        for (const char* part : {"SimpleFeedbackScreen/Card/Star", "SimpleFeedbackScreen/Card/TimeText",
                                 "SimpleFeedbackScreen/Card/FeedbackText"})
            EXPECT_TRUE(RectOf(part).Inside(card)) << part;
        // Both lie on the same card, so being inside it is not enough: they must also leave each
        // other free.
        EXPECT_FALSE(
            RectOf("SimpleFeedbackScreen/Card/TimeText").Overlaps(RectOf("SimpleFeedbackScreen/Card/FeedbackText")));
    }
}

}  // namespace
