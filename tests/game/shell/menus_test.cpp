// The menus and the job selection, run headless from the real scene files: the main menu, the
// job-selection screen with its level and bonus buttons, the intro screens and the build list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/content.h"
#include "engine/io/player_prefs.h"
#include "engine/io/text_file.h"
#include "engine/reflect/json_utility.h"
#include "engine/reflect/prefab_library.h"
#include "engine/ui/core/canvas_group.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/scroll_rect.h"
#include "engine/ui/widgets/text.h"
#include "game/shell/bonus_level_ui.h"
#include "game/shell/data_controller.h"
#include "game/shell/dev_mode.h"
#include "game/shell/level_data.h"
#include "game/shell/task_select.h"
#include "platform/net/web_comms.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"

using namespace engine;

namespace {

// One simulated frame, 1/60 s or about 16.7 ms. Tests pass it to Runtime::Step when exactly one
// frame matters, while waits given in seconds go through Runtime::Simulate.
constexpr float Frame = 1.0f / 60.0f;

// One level record as a previous session left it in "data.json".
struct Stored {
    // Compared with levelName in WriteProgress; a key that matches no default record is silently
    // ignored. The defaults of the fields below mean that naming a level here unlocks it unless
    // locked is set: {"Dirt2", 3, true} turns a locked record into an open, played one with three
    // stars.
    const char* key;
    int stars = 0;
    bool played = false;
    bool locked = false;
};

// Shared ground for the tests. A typical test writes progress to the data folder if it needs any,
// opens a scene, presses buttons through Click, and then checks live scene objects, PlayerPrefs or
// the file. WriteProgress has to come before Open, because the scene takes its records from the
// file as it starts.
class MenusTest : public testing_support::HeadlessTest {
protected:
    // A fatal failure in here makes gtest skip the test body but still run TearDown, so TearDown
    // must cope with a half-finished set-up.
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_FALSE(dataFolder.path.empty());
        AudioListener::volume = 1.0f;
        // The audio system takes ownership of the device; the fixture keeps only a plain pointer
        // for asking what was played. It is valid only while that device stays installed.
        audio = AudioSystem::UseDevice(std::make_unique<RecordingAudioDevice>());
        ASSERT_TRUE(Content::Install());
    }
    // DevMode::enabled, loggingIn and the listener volume are static, so they outlive the test
    // object. Putting them back here keeps a test that ends muted or in developer mode from
    // changing the outcome of the next one.
    void TearDown() override {
        HeadlessTest::TearDown();
        PrefabLibrary::Clear();
        game::DevMode::enabled = false;
        Tarkel::Net::WebComms::loggingIn = false;
        AudioListener::volume = 1.0f;
    }

    // A fresh game in the same data folder, as after quitting and starting again.
    void Restart() {
        // Content goes in again after the reset. Static switches are not touched here: the
        // developer-list test counts on DevMode::enabled staying true across a restart, and the
        // sound test has to put the volume back itself. An ASSERT that fails in this helper leaves
        // only the helper, not the calling test.
        Runtime::Reset();
        ASSERT_TRUE(Content::Install());
    }

    // Loads a scene as the game's first one and runs its first frame; the scene must build and
    // start without errors.
    void Open(const std::string& scene) {
        // The capture starts before the load so that errors from building the scene count as well
        // as those from the first frame. Only lines of level Error fail the test; warnings pass.
        // When the load itself fails, the ASSERT returns from Open alone and the test body carries
        // on.
        LogCapture log;
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene)) << scene;
        Runtime::Step(Frame);
        for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << scene << ": " << line.text;
    }

    // The default list with some records changed, as "data.json" from an earlier session.
    void WriteProgress(const std::vector<Stored>& changes) {
        // Fourteen records, one for each level.
        // StarsFillFromTheBestResultAndADirectStartKeepsTheProgressFile checks for that same
        // count, so a level added here changes the number expected there.
        const char* keys[] = {"Balloons",  "Park1", "Park2", "Park3", "ParkBonus", "Dirt1",     "Dirt2",
                              "DirtBonus", "City1", "City2", "City3", "CityBonus", "Tutorial1", "Tutorial2"};
        game::Levels levels;
        for (const char* key : keys) {
            const std::string k = key;
            // Four levels start open and the other ten locked. None of them has stars or counts as
            // played until a change says so.
            const bool open = k == "Balloons" || k == "Dirt1" || k == "Tutorial1" || k == "Tutorial2";
            levels.levels.push_back({.isLocked = !open, .levelName = k, .numberOfStars = 0, .playedOnce = false});
        }
        // A change replaces the whole record instead of merging into it, so fields left out of a
        // Stored fall back to its defaults. If the same key is given twice, the later entry wins.
        for (const Stored& change : changes)
            for (auto& record : levels.levels)
                if (record.levelName == change.key)
                    record = {.isLocked = change.locked,
                              .levelName = change.key,
                              .numberOfStars = change.stars,
                              .playedOnce = change.played};
        ASSERT_TRUE(TextFile::Write(dataFolder / "data.json", JsonUtility::ToJson(levels, true)));
    }
    // A missing file and text that does not parse both come back as an empty list. Callers notice
    // either one as a wrong count or as a null result from Record.
    game::Levels ReadProgress() {
        const auto text = TextFile::Read(dataFolder / "data.json");
        if (!text) return {};
        return JsonUtility::FromJson<game::Levels>(*text).value_or(game::Levels{});
    }
    // Returns the first record with that name, or nullptr. The pointer goes stale as soon as the
    // vector inside levels is changed or destroyed.
    static const game::LevelData* Record(const game::Levels& levels, const std::string& key) {
        for (const auto& record : levels.levels)
            if (record.levelName == key) return &record;
        return nullptr;
    }
    // The record points into levels, so levels must outlive it.
    static const game::LevelData* Record(game::Levels&&, const std::string&) = delete;

    // Matches on the identifier stored in the component, not on the object's name or path. The
    // result is nullptr when no button has the key, so a test that dereferences it directly relies
    // on the scene holding that button.
    static game::TaskSelect* LevelButton(const std::string& key) {
        for (auto* button : FindObjectsOfType<game::TaskSelect>())
            if (button->levelIdentifier == key) return button;
        return nullptr;
    }
    static game::BonusLevelUI* BonusButton(const std::string& key) {
        for (auto* button : FindObjectsOfType<game::BonusLevelUI>())
            if (button->levelIdentifier == key) return button;
        return nullptr;
    }
    // Also finds buttons inside panels that are switched off. The result is nullptr both when the
    // path does not exist and when the object there has no Button; Click reports either case as a
    // failure.
    static Button* ButtonAt(const std::string& path) {
        SceneObject* o = SceneObject::FindIncludingInactive(path);
        return o ? o->GetComponent<Button>() : nullptr;
    }
    // Clicks a button as the player would and lets a scene change (fade included) finish.
    static void Click(Button* button, float wait = 0.6f) {
        // Press goes straight to the button without a pointer position, so nothing drawn on top
        // can block it. The default of 0.6 s leaves room for a scene change; shorter waits are for
        // presses that stay in the scene. After a change of scene, look objects up again instead
        // of using pointers from the old one.
        ASSERT_NE(button, nullptr);
        button->Press();
        Runtime::Simulate(wait);
    }
    static std::string ActiveScene() { return SceneManager::GetActiveScene().name; }
    // False for a null component and for one whose parent is switched off. EXPECT_FALSE(Shown(x))
    // therefore also passes when the reference was never set.
    static bool Shown(const Component* c) { return c && c->sceneObject().activeInHierarchy(); }

    // The game's data folder, fresh for each test.
    testing_support::FreshDataFolder dataFolder;
    RecordingAudioDevice* audio = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The job-selection screen

TEST_F(MenusTest, ANewPlayerIsOfferedTheFirstLessonAndMaySkipIt) {
    // No saved progress: the play button offers the first lesson instead of the job screen.
    Open("MainMenu");
    Click(ButtonAt("Canvas/Menu/PlayButton/Face"));
    EXPECT_EQ(ActiveScene(), "MainMenu");
    ASSERT_TRUE(SceneObject::Find("Canvas/FirstRunPanel")) << "the offer is up";
    Click(ButtonAt("Canvas/FirstRunPanel/Card/TeachButton"));
    EXPECT_EQ(ActiveScene(), "Tutorial1");

    // A player who has finished a level is not new: play goes straight to the job screen.
    Restart();
    Open("MainMenu");
    ASSERT_TRUE(game::DataController::instance());
    // The finished lesson is handed to the running store after the menu has loaded; the test
    // writes no file for this step.
    game::DataController::instance()->UpdateCurrentLevelData(
        {.isLocked = false, .levelName = "Tutorial1", .numberOfStars = 1, .playedOnce = true});
    Click(ButtonAt("Canvas/Menu/PlayButton/Face"));
    EXPECT_EQ(ActiveScene(), "TaskSelect");
}

TEST_F(MenusTest, ADefaultPlayerCanChooseDirt1ButNotDirt2) {
    Open("MainMenu");
    Click(ButtonAt("Canvas/Menu/PlayButton/Face"));
    // A first start offers the lesson; skipping it opens the job screen.
    Click(ButtonAt("Canvas/FirstRunPanel/Card/SkipButton"));
    ASSERT_EQ(ActiveScene(), "TaskSelect");
    Runtime::Step(Frame);

    game::TaskSelect* dirt1 = LevelButton("Dirt1");
    game::TaskSelect* dirt2 = LevelButton("Dirt2");
    // Both pointers are dereferenced from here on, so the test stops if either button is missing.
    ASSERT_TRUE(dirt1 && dirt2);
    auto* dirt1Button = dirt1->GetComponent<Button>();
    EXPECT_TRUE(dirt1Button->IsInteractable());
    EXPECT_FLOAT_EQ(dirt1->GetComponent<Image>()->color.a, 1.0f);
    EXPECT_TRUE(Shown(dirt1->levelNumber.Get()));
    // Asserted before the loop, since an empty list of stars would let the loop pass without
    // checking anything.
    ASSERT_EQ(dirt1->stars.size(), 3u);
    for (auto& star : dirt1->stars) {
        EXPECT_TRUE(Shown(star.Get()));
        EXPECT_EQ(star->sprite, dirt1->emptyStar) << "no stars yet";
    }
    EXPECT_FALSE(Shown(dirt1->lockImage.Get()));

    EXPECT_FALSE(dirt2->GetComponent<Button>()->IsInteractable());
    // The plate's colour is read from the scene instead of being written out here, so repainting
    // the button does not break the test. Only the alpha of 0.5 is fixed, for the plate and the
    // lock alike.
    const Color plate = dirt2->GetComponent<Image>()->color;
    EXPECT_FLOAT_EQ(plate.a, 0.5f);
    ASSERT_TRUE(Shown(dirt2->lockImage.Get()));
    const Color lock = dirt2->lockImage->color;
    EXPECT_EQ(lock, (Color{plate.r, plate.g, plate.b, 0.5f})) << "the lock takes the plate's colour at half alpha";
    EXPECT_FALSE(Shown(dirt2->levelNumber.Get()));
    for (auto& star : dirt2->stars) EXPECT_FALSE(Shown(star.Get()));

    // A click on the locked button does nothing; Dirt1 plays the press sound and opens its intro.
    Click(dirt2->GetComponent<Button>());
    EXPECT_EQ(ActiveScene(), "TaskSelect");
    // The sound count runs over the whole test. Zero here and one after the click on Dirt1 show
    // that the locked button added nothing.
    EXPECT_EQ(audio->StartCount("Button Press"), 0);
    Click(dirt1Button);
    EXPECT_EQ(audio->StartCount("Button Press"), 1);
    EXPECT_EQ(ActiveScene(), "Dirt1Intro");
}

TEST_F(MenusTest, StarsFillFromTheBestResultAndADirectStartKeepsTheProgressFile) {
    // Dirt2 is locked in the default list; naming it here without the locked flag opens it.
    WriteProgress({{"Dirt1", 2, true}, {"Dirt2", 3, true}});
    // The screen started on its own: its store reads the file before any button asks for a record.
    Open("TaskSelect");
    std::vector<std::string> dirt1, dirt2;
    for (auto& star : LevelButton("Dirt1")->stars) dirt1.push_back(star->sprite);
    for (auto& star : LevelButton("Dirt2")->stars) dirt2.push_back(star->sprite);
    // Stars fill from the left: a result of 2 gives two filled sprites and then an empty one, and
    // 3 fills the whole row.
    EXPECT_EQ(dirt1, (std::vector<std::string>{"Star", "Star", "StarEmpty"}));
    EXPECT_EQ(dirt2, (std::vector<std::string>{"Star", "Star", "Star"}));

    const game::Levels stored = ReadProgress();
    EXPECT_EQ(stored.levels.size(), 14u) << "no record of the earlier session was lost";
    ASSERT_TRUE(Record(stored, "Dirt1"));
    EXPECT_EQ(Record(stored, "Dirt1")->numberOfStars, 2);
}

TEST_F(MenusTest, TheArrowsGlideBetweenTheFourJobSites) {
    Open("TaskSelect");
    Runtime::Simulate(0.5f);
    Transform& camera = SceneObject::FindWithTag("MainCamera")->transform();
    // The number in View and Site is the same one that is stored under "Job": 0 is the sky, 1 the
    // training yard. Each lambda looks its object up afresh and dereferences it unchecked, so the
    // objects must be active.
    auto view = [](int i) { return SceneObject::Find("Views/View" + std::to_string(i))->transform().position(); };
    auto site = [](int i) {
        return RectTransform::Of(SceneObject::Find("Canvas/Site" + std::to_string(i)))->anchoredPosition();
    };
    // Find skips inactive objects, so null here means hidden or absent.
    auto shown = [](const char* path) { return SceneObject::Find(path) != nullptr; };
    EXPECT_EQ(PlayerPrefs::GetInt("Job"), 1) << "a first visit opens on the training yard";
    EXPECT_EQ(camera.position(), view(1));
    EXPECT_EQ(site(1), (Vector2{0, 0}));
    // The site in view rests at the origin, and the neighbour waits 480 units below it. One press
    // of an arrow swaps the two positions.
    EXPECT_EQ(site(2), (Vector2{0, -480}));

    // A glide needs longer than the default wait of Click. The positions are compared exactly, so
    // the camera has to land on the view point itself; with too short a wait the checks would
    // catch it on the way.
    Click(ButtonAt("Canvas/RightArrow/Face"), 1.2f);
    EXPECT_EQ(PlayerPrefs::GetInt("Job"), 2);
    EXPECT_EQ(camera.position(), view(2));
    EXPECT_EQ(site(2), (Vector2{0, 0}));
    EXPECT_EQ(site(1), (Vector2{0, -480}));
    EXPECT_FALSE(shown("Canvas/NewModeLabel"));

    Click(ButtonAt("Canvas/LeftArrow/Face"), 1.2f);
    EXPECT_TRUE(shown("Canvas/NewModeLabel")) << "the arcade hint shows on the training yard";
    // The second press to the left goes from site 1 to site 0, the end of the row, which is why
    // the left arrow has to disappear.
    Click(ButtonAt("Canvas/LeftArrow/Face"), 1.2f);
    EXPECT_EQ(camera.position(), view(0));
    EXPECT_FALSE(shown("Canvas/LeftArrow")) << "nothing lies left of the sky";
    EXPECT_TRUE(LevelButton("Balloons")->GetComponent<Button>()->IsInteractable());
}

struct BonusCase {
    // Used as the test's name suffix, so it must be unique within the suite and hold only letters,
    // digits or underscores.
    const char* name;
    bool dirt1Played;
    bool dirt2Played;
    // Must fit into three stars for each played level. The two tutorials always take part, so one
    // played dirt job allows up to 9 and two allow up to 12; the test stops if any stars are left
    // over.
    int totalStars;
    // Replaces the threshold from the scene once the screen has started, so it affects the choice
    // of intro but not the unlock.
    int required;
    bool unlocked;
    const char* intro;  // scene loaded by a click; nullptr when the button stays locked
};

// Found by gtest through argument-dependent lookup. Without it a failing case would be reported as
// the raw bytes of the struct.
void PrintTo(const BonusCase& c, std::ostream* out) { *out << c.name; }

class BonusButtonTest : public MenusTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(BonusButtonTest, UnlocksOnceItsJobsArePlayedAndPicksItsIntroByReputation) {
    const BonusCase& c = GetParam();
    // Stars spread over the records (the total is what counts), only on levels that were played.
    int left = c.totalStars;
    // Hands out at most three stars per call and lowers the remainder, so the order of the calls
    // decides who gets what. A total of 4 becomes 3, 1, 0, 0; a total of 10 becomes 3, 3, 3, 1. An
    // unplayed level takes none.
    auto take = [&left](bool played) {
        const int stars = played ? std::min(3, left) : 0;
        left -= stars;
        return stars;
    };
    // The tutorials are served first. With 4 or 5 stars the dirt jobs get none even when marked as
    // played, so those cases show that the unlock depends on the jobs being played and not on
    // stars earned in them.
    const int tutorial1 = take(true), tutorial2 = take(true);
    const int dirt1 = take(c.dirt1Played), dirt2 = take(c.dirt2Played);
    ASSERT_EQ(left, 0);
    // DirtBonus is not named, so it keeps its default record and starts out locked. Any unlock
    // seen below was made by the screen itself.
    WriteProgress({{"Tutorial1", tutorial1, tutorial1 > 0},
                   {"Tutorial2", tutorial2, tutorial2 > 0},
                   {"Dirt1", dirt1, c.dirt1Played},
                   {"Dirt2", dirt2, c.dirt2Played}});
    Open("TaskSelect");
    game::BonusLevelUI* bonus = BonusButton("DirtBonus");
    ASSERT_TRUE(bonus);
    EXPECT_EQ(bonus->jobLevels, (std::vector<std::string>{"Dirt1", "Dirt2"}));
    EXPECT_EQ(bonus->reputationPointsRequired, 5);
    // Set after the value from the scene has been checked and after the first frame has already
    // settled the unlock. It is in place before the click, which is when the total is weighed
    // against it: 9 of 10 leads to the No intro, 10 of 10 to the Yes intro.
    bonus->reputationPointsRequired = c.required;

    EXPECT_EQ(bonus->GetComponent<Button>()->IsInteractable(), c.unlocked);
    EXPECT_EQ(Shown(bonus->lockImage.Get()), !c.unlocked);
    EXPECT_EQ(Shown(bonus->repNumber.Get()), c.unlocked);
    EXPECT_EQ(Shown(bonus->star.Get()), c.unlocked);
    EXPECT_FLOAT_EQ(bonus->GetComponent<Image>()->color.a, c.unlocked ? 1.0f : 0.5f);
    const game::Levels progress = ReadProgress();
    const game::LevelData* stored = Record(progress, "DirtBonus");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->isLocked, !c.unlocked) << "an unlock is written to the file at once";
    // The store in memory must agree with the file just read, or a later save could undo the
    // unlock.
    EXPECT_EQ(game::DataController::instance()->GetLevel("DirtBonus")->isLocked, !c.unlocked);

    Click(bonus->GetComponent<Button>());
    // A locked button leaves the player on the job screen. The comparison is by content, since the
    // left side is a std::string.
    EXPECT_EQ(ActiveScene(), c.intro ? c.intro : "TaskSelect");
}

// The first two cases leave one job unplayed, and the button stays locked. The other four come in
// pairs, one star below the threshold and exactly on it, to fix the boundary at "at least" and not
// "more than".
INSTANTIATE_TEST_SUITE_P(
    Cases, BonusButtonTest,
    ::testing::Values(BonusCase{"OnlyDirt1Played", true, false, 4, 5, false, nullptr},
                      BonusCase{"OnlyDirt2Played", false, true, 4, 5, false, nullptr},
                      BonusCase{"BothPlayedFourOfFive", true, true, 4, 5, true, "DirtBonusIntroNo"},
                      BonusCase{"BothPlayedFiveOfFive", true, true, 5, 5, true, "DirtBonusIntroYes"},
                      BonusCase{"NineOfTen", true, true, 9, 10, true, "DirtBonusIntroNo"},
                      BonusCase{"TenOfTen", true, true, 10, 10, true, "DirtBonusIntroYes"}),
    [](const ::testing::TestParamInfo<BonusCase>& param) { return std::string(param.param.name); });

TEST_F(MenusTest, AnEarnedBonusStarShowsFilled) {
    WriteProgress({{"Dirt1", 3, true}, {"Dirt2", 3, true}, {"DirtBonus", 1, true}});
    Open("TaskSelect");
    EXPECT_EQ(BonusButton("DirtBonus")->star->sprite, "Star");
    // The park bonus has no result, so its star stays empty although the dirt jobs have full
    // marks.
    EXPECT_EQ(BonusButton("ParkBonus")->star->sprite, "StarEmpty");
    EXPECT_FALSE(BonusButton("ParkBonus")->GetComponent<Button>()->IsInteractable());
}

TEST_F(MenusTest, TheGetPaidPanelAppearsAtFiveStarsOnceBothYardJobsArePlayed) {
    struct Case {
        int dirt1Stars, dirt2Stars;
        bool dirt2Played;
        bool shown;
    };
    // 2+2 makes 4 and falls one short; 3+2 makes exactly 5 and shows the panel; 3+3 makes 6 but
    // Dirt2 does not count as played, so the panel stays hidden. Both conditions are thus tested
    // separately.
    for (const Case c : {Case{2, 2, true, false}, Case{3, 2, true, true}, Case{3, 3, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.dirt1Stars << "+" << c.dirt2Stars << " played " << c.dirt2Played);
        // Each round is a new game in the same folder. The progress file is overwritten before the
        // scene opens, so nothing carries over from the round before.
        Restart();
        WriteProgress({{"Dirt1", c.dirt1Stars, true}, {"Dirt2", c.dirt2Stars, c.dirt2Played}});
        Open("TaskSelect");
        SceneObject* panel = SceneObject::FindIncludingInactive("Canvas/GetPaid");
        SceneObject* backdrop = SceneObject::FindIncludingInactive("Canvas/GetPaidBackground");
        ASSERT_TRUE(panel && backdrop);
        EXPECT_EQ(panel->activeSelf(), c.shown);
        EXPECT_EQ(backdrop->activeSelf(), c.shown);
        if (!c.shown) continue;
        Click(ButtonAt("Canvas/GetPaid/Collect/Face"), 0.1f);
        // The lookup includes inactive objects, so a null result means that collecting removed the
        // panel and its backdrop instead of just switching them off.
        EXPECT_FALSE(SceneObject::FindIncludingInactive("Canvas/GetPaid"));
        EXPECT_FALSE(SceneObject::FindIncludingInactive("Canvas/GetPaidBackground"));
    }
}

TEST_F(MenusTest, TheControlSchemePanelOpensFromTheSelectionAndStoresTheChoice) {
    Open("TaskSelect");
    SceneObject* panel = SceneObject::FindIncludingInactive("Canvas/ControlsPanel");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(PlayerPrefs::HasKey("Controls"));
    Click(ButtonAt("Canvas/ControlsButton/Face"), 0.4f);
    EXPECT_TRUE(panel->activeSelf());
    // The fallback of -1 tells a stored 0 from a missing key, which matters here because 0 is the
    // very value expected.
    EXPECT_EQ(PlayerPrefs::GetInt("Controls", -1), 0) << "opening the panel stores Simple";
    EXPECT_EQ(PlayerPrefs::GetInt("ControlsSAEISO", -1), 0);
    Click(ButtonAt("Canvas/ControlsPanel/Window/SchemeRow/Realistic"), 0.1f);
    Click(ButtonAt("Canvas/ControlsPanel/Window/PatternRow/ISO"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetInt("Controls"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("ControlsSAEISO"), 1);
    // Each option has a Selected marker, and Find sees only active objects: the marker must be on
    // for the new choice and off for the old one.
    EXPECT_TRUE(SceneObject::Find("Canvas/ControlsPanel/Window/SchemeRow/Realistic/Selected"));
    EXPECT_FALSE(SceneObject::Find("Canvas/ControlsPanel/Window/SchemeRow/Simple/Selected"));
    Click(ButtonAt("Canvas/ControlsPanel/Window/Done/Face"), 0.5f);
    // Closing is judged by the scale reaching zero within a small tolerance; whether the object is
    // also switched off is not checked.
    EXPECT_NEAR(panel->transform().localScale().x, 0.0f, 1e-4f) << "the panel shrank away";
}

// ---------------------------------------------------------------------------------------------
// The main menu

TEST_F(MenusTest, TheSoundSwitchMutesAndRestoresAndIsRememberedAfterARestart) {
    Open("MainMenu");
    Image* icon = SceneObject::Find("Canvas/OptionsPanel/SoundRow/SoundSwitch/AudioIcon")->GetComponent<Image>();
    Button* toggle = ButtonAt("Canvas/OptionsPanel/SoundRow/SoundSwitch");
    ASSERT_TRUE(icon && toggle);
    EXPECT_FALSE(PlayerPrefs::HasKey("Muted"));
    EXPECT_EQ(AudioListener::volume, 1.0f);
    // The sprite is remembered instead of compared with a fixed name, so the icons can be replaced
    // without touching this test.
    const std::string soundOn = icon->sprite;

    Click(toggle, 0.05f);
    EXPECT_EQ(PlayerPrefs::GetInt("Muted"), 1);
    EXPECT_EQ(AudioListener::volume, 0.0f);
    EXPECT_EQ(audio->masterVolume(), 0.0f) << "the device is silenced";
    const std::string soundOff = icon->sprite;
    EXPECT_NE(soundOff, soundOn);

    Click(toggle, 0.05f);
    EXPECT_EQ(PlayerPrefs::GetInt("Muted", -1), 0);
    EXPECT_EQ(AudioListener::volume, 1.0f);
    EXPECT_EQ(icon->sprite, soundOn);

    // The third press leaves the sound off, so the restart below begins from a muted state.
    Click(toggle, 0.05f);
    // A restart: a fresh runtime and the settings read back from the file.
    Restart();
    PlayerPrefs::Reload();
    // The volume is a static that survives Restart and is still 0 from the last press. Raising it
    // to 1 first means the 0 expected below can only come from the stored setting.
    AudioListener::volume = 1.0f;
    Open("MainMenu");
    EXPECT_EQ(AudioListener::volume, 0.0f);
    EXPECT_EQ(SceneObject::Find("Canvas/OptionsPanel/SoundRow/SoundSwitch/AudioIcon")->GetComponent<Image>()->sprite,
              soundOff);
}

TEST_F(MenusTest, TheStartButtonWaitsForASignInUnderWay) {
    for (const bool signingIn : {true, false}) {
        SCOPED_TRACE(signingIn ? "signing in" : "idle");
        Restart();
        // Set before the menu opens, so that the button already has the right state after the
        // first frame. TearDown clears it again.
        Tarkel::Net::WebComms::loggingIn = signingIn;
        Open("MainMenu");
        EXPECT_EQ(ButtonAt("Canvas/Menu/PlayButton/Face")->interactable, !signingIn);
        const Color label = SceneObject::Find("Canvas/Menu/PlayButton/Face/Label")->GetComponent<Text>()->color;
        EXPECT_EQ(label, signingIn ? (Color{0.5f, 0.5f, 0.5f, 1}) : (Color{1, 1, 1, 1}));
    }
}

TEST_F(MenusTest, TheMenuPanelsOpenAndClose) {
    Open("MainMenu");
    // Finds active objects only and dereferences the result unchecked, so it suits a panel that
    // stays active while it is off screen.
    auto position = [](const char* path) { return RectTransform::Of(SceneObject::Find(path))->anchoredPosition(); };
    // OPTIONS opens the Options screen over the menu; DONE closes it.
    SceneObject* options = SceneObject::FindIncludingInactive("Canvas/OptionsScreen/Screen");
    ASSERT_FALSE(options->activeSelf());
    Click(ButtonAt("Canvas/Menu/OptionsButton/Face"), 0.5f);
    EXPECT_TRUE(options->activeSelf());
    Click(ButtonAt("Canvas/OptionsScreen/Screen/Panel/Done/Face"), 0.5f);
    EXPECT_FALSE(options->activeSelf());

    // Credits: switched on, faded in from the top of the text, faded out and switched off.
    SceneObject* credits = SceneObject::FindIncludingInactive("Canvas/CreditsPanel");
    ASSERT_FALSE(credits->activeSelf());
    Click(ButtonAt("Canvas/Menu/OptionsButton/Face"), 0.5f);
    Click(ButtonAt("Canvas/OptionsScreen/Screen/Panel/Credits/Face"), 0.5f);
    EXPECT_FALSE(options->activeSelf()) << "the credits take the Options screen's place";
    EXPECT_TRUE(credits->activeSelf());
    EXPECT_FLOAT_EQ(credits->GetComponent<CanvasGroup>()->alpha, 1.0f);
    auto* scroll = SceneObject::Find("Canvas/CreditsPanel/Window/ScrollView")->GetComponent<ScrollRect>();
    // 1 is the top of the text and 0 the bottom. Half a second after opening it must still be at
    // the top; four seconds later it must have moved visibly below 0.99.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-3f) << "resting at the top";
    Runtime::Simulate(4.0f);
    EXPECT_LT(scroll->verticalNormalizedPosition(), 0.99f) << "the text scrolls by itself";
    Click(ButtonAt("Canvas/CreditsPanel/Window/Close/Face"), 0.5f);
    EXPECT_FALSE(credits->activeSelf());
    // The credits can only be reached through the Options screen, so both presses are repeated.
    // The text had scrolled before closing, so being at the top again proves a reset.
    Click(ButtonAt("Canvas/Menu/OptionsButton/Face"), 0.5f);
    Click(ButtonAt("Canvas/OptionsScreen/Screen/Panel/Credits/Face"), 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-3f) << "shown again from the top";

    // The credits are still open at this point. Press does not care what lies on top, so the menu
    // button can be used without closing them first.
    Click(ButtonAt("Canvas/Menu/LearnMoreButton/Face"), 0.6f);
    // This panel is moved instead of switched on and off: it rests at -10 when open and is parked
    // at -820 when closed.
    EXPECT_EQ(position("Canvas/LearnMorePanel"), (Vector2{0, -10}));
    Click(ButtonAt("Canvas/LearnMorePanel/GotIt/Face"), 0.6f);
    EXPECT_EQ(position("Canvas/LearnMorePanel"), (Vector2{0, -820}));
}

TEST_F(MenusTest, TheDeveloperListExistsOnlyInDeveloperModeAndLoadsWithoutAFade) {
    Open("MainMenu");
    EXPECT_FALSE(SceneObject::Find("Canvas/DeveloperLevels"));

    Restart();
    // Must be set before the menu opens. It is not set again after the next restart, because
    // Restart leaves it as it is.
    game::DevMode::enabled = true;
    Open("MainMenu");
    ASSERT_TRUE(SceneObject::Find("Canvas/DeveloperLevels"));
    // By build index: entry 1 is TaskSelect, loaded at the end of this very frame.
    ButtonAt("Canvas/DeveloperLevels/List/Go1")->Press();
    Runtime::Step(Frame);
    EXPECT_EQ(ActiveScene(), "TaskSelect");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);

    Restart();
    Open("MainMenu");
    const auto& list = SceneManager::BuildList();
    // Indices into the list end at size - 1, so the button numbered with the size lies just past
    // it. With the 43 names expected in TheBuildListFollowsTheLevelTable that is Go43, and it
    // leads to ComingSoon, which is not among them.
    ButtonAt("Canvas/DeveloperLevels/List/Go" + std::to_string(list.size()))->Press();
    Runtime::Step(Frame);
    EXPECT_EQ(ActiveScene(), "ComingSoon") << "by name";
}

// ---------------------------------------------------------------------------------------------
// Intro screens

TEST_F(MenusTest, TheIntroGreetsShowsTheSpeechAndGoesOnAfterATap) {
    Open("Dirt1Intro");
    Button* screen = ButtonAt("Canvas/ScreenButton");
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->sceneObject().activeSelf()) << "no tap accepted before the speech is up";
    auto* guide = SceneObject::Find("Guide")->GetComponent<Animator>();
    ASSERT_TRUE(guide);
    Runtime::Simulate(0.3f);
    EXPECT_TRUE(guide->GetCurrentAnimatorStateInfo(0).IsName("Greet"));

    const std::string speech = SceneObject::Find("Canvas/SpeechPanel/Body")->GetComponent<Text>()->text;
    // The word NEWLINE stands for a line break in the speech source. None may remain in the
    // visible text, and the next check wants two real breaks between the greeting and the
    // following sentence.
    EXPECT_EQ(speech.find("NEWLINE"), std::string::npos);
    EXPECT_NE(speech.find("rookie!\n\nYour first job"), std::string::npos) << speech;
    EXPECT_FALSE(screen->sceneObject().activeSelf());

    // With the 0.3 s above this makes about 2.2 s since the start, when taps are accepted. After
    // another 0.6 s the greeting must be over.
    Runtime::Simulate(1.9f);
    EXPECT_TRUE(screen->sceneObject().activeSelf());
    EXPECT_GT(SceneObject::Find("Canvas/TapText")->GetComponent<CanvasGroup>()->alpha, 0.0f);
    Runtime::Simulate(0.6f);
    EXPECT_FALSE(guide->GetCurrentAnimatorStateInfo(0).IsName("Greet")) << "back to idle after the greeting";

    Click(screen);
    EXPECT_EQ(audio->StartCount("Button Press"), 1);
    EXPECT_EQ(ActiveScene(), "Dirt1");
}

TEST_F(MenusTest, ComingSoonLeadsBackToTheTrainingYard) {
    // Starts from a different site, so the 1 expected at the end must have been written by this
    // screen.
    PlayerPrefs::SetInt("Job", 3);
    Open("ComingSoon");
    Runtime::Simulate(2.2f);
    // The screen is reached from any site's unbuilt jobs, the training yard's too, so its
    // speech sends the player to no particular site.
    const std::string speech = SceneObject::Find("Canvas/SpeechPanel/Body")->GetComponent<Text>()->text;
    EXPECT_NE(speech.find("job screen"), std::string::npos) << speech;
    for (const char* site : {"training yard", "park", "city", "downtown"})
        EXPECT_EQ(speech.find(site), std::string::npos) << speech;
    Click(ButtonAt("Canvas/ScreenButton"));
    EXPECT_EQ(ActiveScene(), "TaskSelect");
    // Reads the settings back from the file, so a value held only in memory would not pass.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("Job"), 1) << "stored at once";
}

// ---------------------------------------------------------------------------------------------
// The build list and the level table

TEST_F(MenusTest, TheBuildListFollowsTheLevelTable) {
    const auto list = Content::ReadBuildList();
    ASSERT_TRUE(list);
    // The order counts as well as the names, because scenes are also loaded by their index:
    // TaskSelect must stay at 1 for the developer list. This written-out list is the first of two
    // checks; the second one derives the same list from the level table.
    EXPECT_EQ(*list, (std::vector<std::string>{"MainMenu",
                                               "TaskSelect",
                                               "Balloons",
                                               "Tutorial1",
                                               "Tutorial1Result",
                                               "Tutorial2",
                                               "Tutorial2Result",
                                               "Dirt1Intro",
                                               "Dirt1",
                                               "Dirt1Result",
                                               "Dirt2Intro",
                                               "Dirt2",
                                               "Dirt2Result",
                                               "DirtBonusIntroYes",
                                               "DirtBonusIntroNo",
                                               "DirtBonus",
                                               "DirtBonusResult",
                                               "Park1Intro",
                                               "Park1",
                                               "Park1Result",
                                               "Park2Intro",
                                               "Park2",
                                               "Park2Result",
                                               "Park3Intro",
                                               "Park3",
                                               "Park3Result",
                                               "ParkBonusIntroYes",
                                               "ParkBonusIntroNo",
                                               "ParkBonus",
                                               "ParkBonusResult",
                                               "City1Intro",
                                               "City1",
                                               "City1Result",
                                               "City2Intro",
                                               "City2",
                                               "City2Result",
                                               "City3Intro",
                                               "City3",
                                               "City3Result",
                                               "CityBonusIntroYes",
                                               "CityBonusIntroNo",
                                               "CityBonus",
                                               "CityBonusResult"}));

    const auto text = TextFile::Read(Content::Root() / "build_list.json");
    ASSERT_TRUE(text);
    const nlohmann::json file = nlohmann::json::parse(*text);
    // Rebuilds the list from the table. The two menu scenes come first, then each level adds its
    // intros, its own scene and its result: Dirt1 gives three names, DirtBonus four because it has
    // two intros, and Balloons just one.
    std::vector<std::string> keys, expected = {"MainMenu", "TaskSelect"};
    for (const auto& level : file.at("levels")) {
        // Recorded before the skip below, so levels that are not in the build still count as keys
        // of the table.
        keys.push_back(level.at("key"));
        if (!level.at("inBuild")) continue;
        for (const auto& intro : level.at("introScenes")) expected.push_back(intro);
        expected.push_back(level.at("scene"));
        // The arcade's result is its own score panel: no result scene follows it.
        if (!level.at("resultScene").get<std::string>().empty()) expected.push_back(level.at("resultScene"));
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"Balloons", "Tutorial1", "Tutorial2", "Dirt1", "Dirt2", "DirtBonus", "Park1",
                                        "Park2", "Park3", "ParkBonus", "City1", "City2", "City3", "CityBonus"}));
    EXPECT_EQ(*list, expected);

    // Every button of the job screen names a level of the table and leads to one of its intros
    // (or to the level itself when it has none), or to the coming-soon intro while the level is
    // not in the build.
    Open("TaskSelect");
    // The return type is spelled out because a pointer and nullptr would not deduce to one type.
    // The pointer refers into file, which lives until the end of the test.
    auto row = [&](const std::string& key) -> const nlohmann::json* {
        for (const auto& level : file.at("levels"))
            if (level.at("key") == key) return &level;
        return nullptr;
    };
    // The order of the checks matters: a level outside the build must lead to ComingSoon whatever
    // intros it lists, and an empty intro list has to be handled before the loop, which would
    // otherwise find nothing and return false.
    auto leadsTo = [&](const nlohmann::json& level, const std::string& scene) {
        if (!level.at("inBuild")) return scene == "ComingSoon";
        // A level without an intro (the lessons) is entered directly.
        if (level.at("introScenes").empty()) return scene == level.at("scene");
        for (const auto& intro : level.at("introScenes"))
            if (intro == scene) return true;
        return false;
    };
    int buttons = 0;
    for (auto* button : FindObjectsOfType<game::TaskSelect>()) {
        const nlohmann::json* level = row(button->levelIdentifier);
        ASSERT_TRUE(level) << button->levelIdentifier;
        EXPECT_TRUE(leadsTo(*level, button->sceneName)) << button->levelIdentifier << " -> " << button->sceneName;
        ++buttons;
    }
    for (auto* button : FindObjectsOfType<game::BonusLevelUI>()) {
        const nlohmann::json* level = row(button->levelIdentifier);
        ASSERT_TRUE(level) << button->levelIdentifier;
        // Either intro of the level is accepted for either field here. BonusButtonTest shows for
        // DirtBonus which of the two a given reputation leads to.
        EXPECT_TRUE(leadsTo(*level, button->yesSceneIntro)) << button->levelIdentifier;
        EXPECT_TRUE(leadsTo(*level, button->noSceneIntro)) << button->levelIdentifier;
        ++buttons;
    }
    // Also guards the two loops above, which would pass without checking anything if the scene
    // held no buttons.
    EXPECT_EQ(buttons, 14) << "one button per level of the table";
}

}  // namespace
