// The menu pilot runs the real game headless from its scene files and taps its way through the
// screens. Every click a button receives is recorded with the finger that was lifted over it,
// so the tests see that the pilot worked the buttons through the input layer.
#include "game/autopilot/menu_pilot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/content.h"
#include "engine/io/player_prefs.h"
#include "engine/io/text_file.h"
#include "engine/reflect/json_utility.h"
#include "engine/reflect/prefab_library.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/graphic.h"
#include "game/shell/intro_controller.h"
#include "game/shell/level_data.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"

using namespace engine;

namespace {

// The step RunUntilScene gives each frame, so its time limits are game seconds: 20 s is about 1200
// steps, however long they take to run.
constexpr float Frame = 1.0f / 60.0f;

// One click a button received: where, which button, whether a lifted finger lay on the button
// in that frame, and whether the button was drawn.
struct Click {
    std::string scene;
    std::string button;
    bool byFinger = false;
    bool shown = false;
};

// Walks from the object up to the root and puts each parent's name in front, so a Face under
// PlayButton becomes "Canvas/Menu/PlayButton/Face". The tests compare these strings, so renaming
// or moving a button in a scene file changes what they expect. Two siblings with one name would
// give the same path.
std::string PathOf(const SceneObject& object) {
    std::string path = object.name;
    for (const Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->sceneObject().name + "/" + path;
    return path;
}

// Takes corner 0 as the lower bounds and corner 2 as the upper ones, edges included, and compares
// them directly with the touch position. It only means something while the click is being handled,
// because a touch is looked for in its Ended phase.
bool LiftedOver(RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Ended && t.position.x >= corners[0].x && t.position.x <= corners[2].x &&
            t.position.y >= corners[0].y && t.position.y <= corners[2].y)
            return true;
    return false;
}

// The graphic is enabled and it and its parents are active.
bool Drawn(const Graphic* face) {
    // A button without a graphic counts as not drawn, so a click on it fails the check.
    if (!face || !face->enabled()) return false;
    // The walk begins at the graphic's own object. One inactive ancestor is enough to hide it,
    // even if the object itself is switched on.
    for (const Transform* t = &face->transform(); t; t = t->parent())
        if (!t->sceneObject().activeSelf()) return false;
    return true;
}

class MenuPilotTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Installed once per test, while Fresh runs again for each case in a loop, so the pilot
        // has to stay installed across Runtime::Reset.
        game::MenuPilot::Install();
        ASSERT_FALSE(dataFolder.path.empty());
        Fresh();
        // These results are static and outlive a test, so an earlier test in the same process
        // could otherwise leave its finished level or failure behind for the screens to read.
        game::LevelDoneData::levelIdentifier.clear();
        game::LevelDoneData::isFail = false;
        game::LevelDoneData::isWaterFailState = false;
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        PrefabLibrary::Clear();
    }

    // A fresh game in the test's data folder, as after starting the program.
    void Fresh() {
        // The reset has to come first and drop the scene listener of the previous call. If an old
        // listener stayed, a loop's second case would record each click twice.
        Runtime::Reset();
        // Callers that need a stored preference set it after Fresh, so that this reload cannot
        // replace it.
        PlayerPrefs::Reload();
        AudioSystem::UseDevice(std::make_unique<RecordingAudioDevice>());
        // A failed ASSERT leaves only this helper, not the calling test, which would then go on
        // without the listener below.
        ASSERT_TRUE(Content::Install());
        scenes.clear();
        clicks.clear();
        // Every button of every scene reports its clicks.
        SceneManager::AddSceneLoadedListener([this](Scene& scene) {
            // The listener is added before a test loads its first scene, so that scene heads the
            // list too.
            scenes.push_back(scene.name);
            // Buttons are hooked once, at the moment the scene has loaded. One created later gets
            // no listener, and its clicks would not appear in the record.
            for (Button* button : FindObjectsOfType<Button>(true)) {
                // Only the button itself runs this listener, so the button and its parts are
                // there whenever it runs, even when the click has just destroyed them (the pay
                // cheque's button destroys its panel).
                RectTransform* rect = RectTransform::Of(*button);
                // Prefers the graphic the button names as its target and falls back to one on its
                // own object. The result may be null, which Drawn accepts.
                const Graphic* face =
                    button->targetGraphic ? button->targetGraphic.Get() : button->GetComponent<Graphic>();
                // The listener runs long after this callback has returned, so it keeps its own
                // copy of the name instead of a reference to the scene.
                const std::string sceneName = scene.name;
                button->onClick.AddListener([this, button, rect, face, sceneName] {
                    // Finger and visibility are read while the click is handled. A frame later the
                    // lifted touch would be gone and the screen might have changed.
                    clicks.push_back(
                        {sceneName, PathOf(button->sceneObject()), rect && LiftedOver(*rect), Drawn(face)});
                });
            }
        });
    }

    // The progress a previous session left: the default records with some changed.
    void WriteProgress(const std::vector<game::LevelData>& changes) {
        // Starts with four open records, Balloons, the two lessons and Dirt1, and the rest locked.
        // The tests pass only the records that differ.
        game::Levels levels;
        for (const char* key : {"Balloons", "Tutorial1", "Tutorial2", "Dirt1", "Dirt2", "DirtBonus", "Park1", "Park2",
                                "Park3", "ParkBonus", "City1", "City2", "City3", "CityBonus"}) {
            const std::string k = key;
            const bool open = k == "Balloons" || k == "Dirt1" || k == "Tutorial1" || k == "Tutorial2";
            levels.levels.push_back({.isLocked = !open, .levelName = k});
        }
        // A change replaces the whole record, lock included: {.levelName = "Dirt2"} discards the
        // locked entry made above and takes LevelData's own default for isLocked. A name that is
        // not in the list is ignored without a failure.
        for (const game::LevelData& change : changes)
            for (auto& record : levels.levels)
                if (record.levelName == change.levelName) record = change;
        ASSERT_TRUE(TextFile::Write(dataFolder.path / "data.json", JsonUtility::ToJson(levels, true)));
    }

    // Runs frames until the active scene is `scene` or the seconds run out.
    static bool RunUntilScene(const std::string& scene, float seconds) {
        // The scene is checked before each step, so nothing runs if it is already active, and
        // stepping stops once the scene has arrived. That keeps the pilot's next taps on the new
        // screen out of the record.
        for (float t = 0; t < seconds; t += Frame) {
            if (SceneManager::GetActiveScene().name == scene) return true;
            Runtime::Step(Frame);
        }
        // Catches a scene change made by the very last step.
        return SceneManager::GetActiveScene().name == scene;
    }

    // Lists the recorded clicks in order, including one made without a finger. Whether a finger
    // made them is checked separately.
    std::vector<std::string> Tapped() const {
        std::vector<std::string> names;
        for (const Click& c : clicks) names.push_back(c.scene + ": " + c.button);
        return names;
    }
    // An empty record passes, so each caller also checks which clicks, or how many, there were.
    void ExpectEveryClickByAFingerOnAShownButton() const {
        for (const Click& c : clicks) {
            EXPECT_TRUE(c.byFinger) << c.scene << ": " << c.button << " was clicked without a finger on it";
            EXPECT_TRUE(c.shown) << c.scene << ": " << c.button << " was clicked while not drawn";
        }
    }

    // The game's data folder, removed with the test.
    testing_support::FreshDataFolder dataFolder;
    std::vector<std::string> scenes;
    std::vector<Click> clicks;
};

TEST_F(MenuPilotTest, AFreshGameGoesFromTheMainMenuIntoTheFirstLesson) {
    LogCapture log;
    ASSERT_TRUE(SceneManager::LoadSceneNow(SceneManager::BuildList().front()));
    ASSERT_TRUE(RunUntilScene("Tutorial1", 30.0f)) << "stuck on " << SceneManager::GetActiveScene().name;

    // A new player is offered the first lesson and takes it.
    EXPECT_EQ(scenes, (std::vector<std::string>{"MainMenu", "Tutorial1"}));
    // The whole list is compared, so an extra tap fails the test just as a missing one does.
    EXPECT_EQ(Tapped(), (std::vector<std::string>{"MainMenu: Canvas/Menu/PlayButton/Face",
                                                  "MainMenu: Canvas/FirstRunPanel/Card/TeachButton"}));
    ExpectEveryClickByAFingerOnAShownButton();
    for (const LogLine& line : log.Lines())
        if (line.text.starts_with("Menu pilot:")) {
            // A control the pilot waits for in vain is logged as a warning, so a line above Info
            // means it got stuck on the way.
            EXPECT_EQ(line.level, LogLevel::Info) << line.text;
        }
}

TEST_F(MenuPilotTest, TheJobScreenPicksTheFirstUnlockedJobStillShortOfItsStars) {
    struct Case {
        const char* what;
        std::vector<game::LevelData> progress;
        // The value of the "Job" preference, which decides the site shown first. Stored as 3, it
        // takes two taps on the left arrow to reach Site1, where 1 starts directly.
        int storedView;
        std::vector<std::string> taps;
        const char* intro;
    };
    const game::LevelData lesson1{.levelName = "Tutorial1", .numberOfStars = 1, .playedOnce = true};
    const game::LevelData lesson2{.levelName = "Tutorial2", .numberOfStars = 1, .playedOnce = true};
    const std::vector<Case> cases{
        {"the first lesson done: the second, which earns its one star",
         {lesson1},
         1,
         {"Canvas/Site1/Tutorial2/Button"},
         "Tutorial2"},
        {"Dirt1 done, seen from downtown: two arrows left, then Dirt2",
         {lesson1, lesson2, {.levelName = "Dirt1", .numberOfStars = 3, .playedOnce = true}, {.levelName = "Dirt2"}},
         3,
         {"Canvas/LeftArrow/Face", "Canvas/LeftArrow/Face", "Canvas/Site1/Dirt2/Button"},
         "Dirt2Intro"},
        {"both yard jobs fully starred: collect the pay, then the bonus (unlocked now) with its full intro",
         {lesson1,
          lesson2,
          {.levelName = "Dirt1", .numberOfStars = 3, .playedOnce = true},
          {.levelName = "Dirt2", .numberOfStars = 3, .playedOnce = true}},
         1,
         {"Canvas/GetPaid/Collect/Face", "Canvas/Site1/DirtBonus/Button"},
         "DirtBonusIntroYes"},
        {"every job in the build fully starred: the first lesson again",
         {lesson1,
          lesson2,
          {.levelName = "Dirt1", .numberOfStars = 3, .playedOnce = true},
          {.levelName = "Dirt2", .numberOfStars = 3, .playedOnce = true},
          {.levelName = "DirtBonus", .numberOfStars = 1, .playedOnce = true}},
         1,
         {"Canvas/GetPaid/Collect/Face", "Canvas/Site1/Tutorial1/Button"},
         "Tutorial1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the third case DirtBonus is not among the changes, so the file still has it locked.
        // The tap expected on it shows that the lock is lifted while the job screen runs.
        WriteProgress(c.progress);
        Fresh();
        PlayerPrefs::SetInt("Job", c.storedView);
        ASSERT_TRUE(SceneManager::LoadSceneNow("TaskSelect"));
        ASSERT_TRUE(RunUntilScene(c.intro, 20.0f)) << "on " << SceneManager::GetActiveScene().name;
        std::vector<std::string> expected;
        for (const std::string& tap : c.taps) expected.push_back("TaskSelect: " + tap);
        EXPECT_EQ(Tapped(), expected);
        ExpectEveryClickByAFingerOnAShownButton();
    }
}

TEST_F(MenuPilotTest, AResultScreenIsLeftOnlyAfterItsRevealAndGoesOnOrBack) {
    struct Case {
        const char* scene;
        bool failed;
        const char* button;
        const char* next;
    };
    // A pass on Dirt1 leads on to the next job's intro, a failure back to the job screen, and the
    // bonus returns there even when passed.
    for (const Case c : {Case{"Dirt1Result", false, "FeedbackScreen/Buttons/NextButton", "Dirt2Intro"},
                         Case{"Dirt1Result", true, "FeedbackScreen/Buttons/MenuButton", "TaskSelect"},
                         Case{"DirtBonusResult", false, "", "TaskSelect"}}) {
        SCOPED_TRACE(std::string(c.scene) + (c.failed ? " failed" : " passed"));
        Fresh();
        // One side has to be a std::string, because comparing two const char pointers would
        // compare addresses and not the text.
        game::LevelDoneData::levelIdentifier = c.scene == std::string("Dirt1Result") ? "Dirt1" : "DirtBonus";
        game::LevelDoneData::correctStar = game::LevelDoneData::damageStar = game::LevelDoneData::timeStar = !c.failed;
        game::LevelDoneData::minutes = 3;
        game::LevelDoneData::seconds = 7;
        game::LevelDoneData::isFail = c.failed;
        ASSERT_TRUE(SceneManager::LoadSceneNow(c.scene));
        // The reveal takes a few seconds; nothing is tapped before the buttons show.
        Runtime::Simulate(1.5f);
        EXPECT_TRUE(clicks.empty());
        ASSERT_TRUE(RunUntilScene(c.next, 20.0f)) << "on " << SceneManager::GetActiveScene().name;
        // Must be an ASSERT, since the lines below read clicks[0].
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(clicks[0].scene, c.scene);
        // An empty name leaves the button open: the bonus case only requires that a single tap led
        // to the job screen.
        if (*c.button) {
            EXPECT_EQ(clicks[0].button, c.button);
        }
        ExpectEveryClickByAFingerOnAShownButton();
    }
}

TEST_F(MenuPilotTest, AButtonThatNeverShowsIsReportedOnceAndNotTapped) {
    LogCapture log;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Dirt1Intro"));
    // An intro that never offers its tap.
    FindObjectOfType<game::IntroController>()->screenButton = {};
    // More than twice the pilot's 20 s limit, so a warning that was repeated after each wait would
    // be counted at least twice.
    Runtime::Simulate(45.0f);

    EXPECT_EQ(SceneManager::GetActiveScene().name, "Dirt1Intro");
    EXPECT_TRUE(clicks.empty());
    int warnings = 0;
    for (const LogLine& line : log.Lines())
        if (line.level == LogLevel::Warning) {
            ++warnings;
            EXPECT_EQ(line.text, "Menu pilot: the intro's tap to go on did not show on Dirt1Intro within 20 s");
        }
    EXPECT_EQ(warnings, 1);
}

}  // namespace
