/*
 * Checks what the player sees and hears once a job ends: the chosen text, the timed reveal of the
 * result screens, the banners, the pause panel, the badge and the reported score pairs. A screen
 * test writes the outcome into the static LevelDoneData, builds a prefab or a bare component,
 * advances the runtime by set amounts of time, and reads back widgets, animator states and
 * recorded clip starts. The outcome has to be in place before those frames run. It is shared
 * static state that outlives a test, so tests that depend on stars or times set them first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip_library.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/io/content.h"
#include "engine/io/player_prefs.h"
#include "engine/reflect/prefab_library.h"
#include "engine/ui/core/canvas_group.h"
#include "engine/ui/tween/tween_position.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/text.h"
#include "game/scoring/feedback_common.h"
#include "game/scoring/feedback_controller.h"
#include "game/scoring/level_complete_animator.h"
#include "game/scoring/level_fail_animator.h"
#include "game/scoring/pause_panel_controller.h"
#include "game/scoring/simple_feedback_controller.h"
#include "game/shell/audio_manager.h"
#include "game/shell/data_controller.h"
#include "game/shell/level_data.h"
#include "platform/net/event_manager_base.h"
#include "platform/net/game_identifiers.h"
#include "tests/game/scoring/level_fixture.h"

using namespace engine;
using game::FeedbackController;
using game::LevelDoneData;
using game::SimpleFeedbackController;

namespace {

// Clears both failure flags as well as setting the stars, so a test that wants a failed job sets
// isFail or isWaterFailState after this call; set before it, the flag would be lost. The stars
// come in the order damage, correct, time.
void SetResult(bool damage, bool correct, bool time, int minutes = 0, int seconds = 0) {
    LevelDoneData::levelIdentifier = "Dirt1";
    LevelDoneData::damageStar = damage;
    LevelDoneData::correctStar = correct;
    LevelDoneData::timeStar = time;
    LevelDoneData::minutes = minutes;
    LevelDoneData::seconds = seconds;
    LevelDoneData::isFail = false;
    LevelDoneData::isWaterFailState = false;
}

// Gives each outcome its own short word, so a wrong choice shows at once. Only the positive text
// carries the NEWLINE token.
game::FeedbackSceneStaticData Texts() {
    return {.negativeDamage = "damage",
            .negativeTime = "time",
            .negativeCorrect = "correct",
            .positive = "positiveNEWLINEwell done",
            .failCar = "car",
            .failWater = "water"};
}

class FeedbackTest : public scoring_test::LevelFixture {
protected:
    // The base goes first because it resets the runtime and sets up an empty data folder. The
    // unique_ptr is handed over to the audio system, so device is a borrowed pointer for reading
    // the recorded starts and must not be deleted here.
    void SetUp() override {
        LevelFixture::SetUp();
        PrefabLibrary::SetFolder(Content::PrefabsFolder());
        device = AudioSystem::UseDevice(std::make_unique<RecordingAudioDevice>());
    }
    void TearDown() override {
        LevelFixture::TearDown();
        AudioClipLibrary::Clear();
    }

    // Returns a live copy of the prefab, or null when the library has none. A function that
    // returns a value cannot use ASSERT, so problems are reported with EXPECT and callers test the
    // pointer themselves. The streamed front() is evaluated only when the expectation fails, thus
    // only on a filled list.
    SceneObject* Spawn(const std::string& prefab) {
        std::vector<std::string> problems;
        SceneObject* tmpl = PrefabLibrary::Get(prefab, &problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        return tmpl ? Instantiate(*tmpl) : nullptr;
    }
    // The scene's sound table with the screens' sounds, from the content recipes.
    void MakeAudio() {
        // The table is filled while the batch is open, so the list is complete when the batch
        // ends. Each clip bears its sound's own name, which lets the tests count starts on the
        // device by that name.
        Runtime::BeginCreationBatch();
        auto* audio = SceneObject::Create("Audio")->AddComponent<game::AudioManager>();
        for (const char* name : {"Button Press", "Task Complete", "Task Fail", "FeedbackGood1", "FeedbackGood2",
                                 "FeedbackGood3", "FeedbackBad1", "FeedbackBad2", "FeedbackBad3"})
            audio->sounds.push_back({.name = name, .clip = name});
        Runtime::EndCreationBatch();
    }
    // Sums the starts over a group. A result of 1 for the three FeedbackBad clips says that one
    // reaction sounded, without fixing which.
    int Started(std::initializer_list<const char*> clips) {
        int n = 0;
        for (const char* clip : clips) n += device->StartCount(clip);
        return n;
    }
    static bool Shown(Graphic* g) { return g && g->enabled(); }

    RecordingAudioDevice* device = nullptr;
};

// Runs both screens on the same result, row by row. With damage and time missing but correct won,
// the text is "damage", as the first missing star decides. The last row lacks the damage star and
// is a water failure, so the full screen says "water" while the simple one still says "damage".
TEST_F(FeedbackTest, TheFeedbackTextIsTheFirstMissingStarInTheOrderDamageCorrectTime) {
    struct Case {
        bool damage, correct, time, fail, water;
        const char* full;
        const char* simple;
    };
    const Case cases[] = {
        {false, false, false, false, false, "damage", "damage"},
        {false, true, false, false, false, "damage", "damage"},  // damage is tested before time
        {true, false, false, false, false, "correct", "correct"},
        {true, true, false, false, false, "time", "time"},
        {true, true, true, false, false, "positive\n\nwell done", "positive\n\nwell done"},
        // A failed level shows its failure whatever its stars; the simple screen ignores it.
        {true, true, true, true, false, "car", "positive\n\nwell done"},
        {false, true, true, true, true, "water", "damage"},
    };
    for (const Case& c : cases) {
        SetResult(c.damage, c.correct, c.time);
        LevelDoneData::isFail = c.fail;
        LevelDoneData::isWaterFailState = c.water;

        auto* full = SceneObject::Create("Full")->AddComponent<FeedbackController>();
        full->feedbackData = Texts();
        full->feedbackText = SceneObject::Create("FullText")->AddComponent<Text>();
        auto* simple = SceneObject::Create("Simple")->AddComponent<SimpleFeedbackController>();
        simple->feedbackData = Texts();
        simple->feedbackText = SceneObject::Create("SimpleText")->AddComponent<Text>();
        Runtime::Step(scoring_test::kFrame);  // their starts replace NEWLINE
        // Called after the frame, so the text is picked from data whose tokens are already
        // replaced.
        full->SetUpFeedback();
        simple->SetUpFeedback();
        EXPECT_EQ(full->feedbackText->text, c.full) << c.damage << c.correct << c.time << c.fail;
        EXPECT_EQ(simple->feedbackText->text, c.simple) << c.damage << c.correct << c.time << c.fail;
        Runtime::Reset();
    }
}

// Minutes and seconds are padded to two digits, so 3 and 7 read 03:07. Each token becomes two line
// feeds, at the end of a text too, so two tokens side by side give four.
TEST_F(FeedbackTest, TimesAndParagraphBreaksReadAsTheScreenShowsThem) {
    EXPECT_EQ(game::FormatResultTime(3, 7), "Time - 03:07");
    EXPECT_EQ(game::FormatResultTime(0, 5), "Time - 00:05");
    EXPECT_EQ(game::FormatResultTime(59, 59), "Time - 59:59");
    EXPECT_EQ(game::ReplaceNewlineTokens("aNEWLINEbNEWLINE"), "a\n\nb\n\n");
    EXPECT_EQ(game::ReplaceNewlineTokens("NEWLINENEWLINE"), "\n\n\n\n");
    EXPECT_EQ(game::ReplaceNewlineTokens("no break"), "no break");
}

// A failed job unlocks nothing, so its report offers no way on to the next job.
TEST_F(FeedbackTest, AFailedJobsReportShowsNoNextJobButton) {
    MakeAudio();
    for (const bool fail : {false, true}) {
        SetResult(true, true, true, 1, 0);
        LevelDoneData::isFail = fail;
        SceneObject* screen = Spawn("FeedbackScreen");
        ASSERT_NE(screen, nullptr);
        Runtime::Simulate(5.0f);  // the whole reveal
        const Transform* buttons = screen->transform().Find("Buttons");
        ASSERT_NE(buttons, nullptr);
        EXPECT_TRUE(buttons->Find("MenuButton")->sceneObject().activeInHierarchy());
        EXPECT_TRUE(buttons->Find("RetryButton")->sceneObject().activeInHierarchy());
        // Both passes have all three stars and differ in isFail alone. The button's object must be
        // inactive, not just its graphic disabled, even after the time in which the other parts
        // have appeared.
        EXPECT_EQ(buttons->Find("NextButton")->sceneObject().activeInHierarchy(), !fail) << "failed: " << fail;
        Destroy(screen);
        Runtime::Step(scoring_test::kFrame);
    }
}

// Follows the whole reveal on one clock, counted from the end of the first frame. One star is
// missed and two are won, so a single run shows both star sprites.
TEST_F(FeedbackTest, TheJobReportRevealsItsPartsOneByOneAfterTheInspectorReacts) {
    MakeAudio();
    SetResult(/*damage*/ true, /*correct*/ false, /*time*/ true, 3, 7);
    SceneObject* screenObject = Spawn("FeedbackScreen");
    ASSERT_NE(screenObject, nullptr);
    auto* screen = screenObject->GetComponent<FeedbackController>();
    Runtime::Step(scoring_test::kFrame);  // start: everything hidden, the inspector reacts

    // In the order they come in, each 0.3 s after the one before, from 1 s after the start.
    std::vector<std::vector<Graphic*>> steps = {
        {screen->panel.Get(), screen->feedbackText.Get(), screen->leftLine.Get(), screen->titleText.Get(),
         screen->rightLine.Get()},
        {screen->doneRightText.Get()},
        {screen->correctStarImage.Get()},
        {screen->damageText.Get()},
        {screen->damageStarImage.Get()},
        {screen->timeBonusText.Get()},
        {screen->timeStarImage.Get()},
        {screen->timeText.Get()},
    };
    std::vector<Graphic*> buttons;
    for (auto& image : screen->sideButtons) buttons.push_back(image.Get());
    // Counts the groups that have appeared. Each is judged by its first graphic and the others
    // must agree with it, so a group that comes in only in part fails the test whatever the count
    // says.
    auto shownSteps = [&] {
        int n = 0;
        for (auto& step : steps) {
            for (Graphic* g : step) EXPECT_EQ(Shown(g), Shown(step.front()));
            if (Shown(step.front())) ++n;
        }
        return n;
    };
    EXPECT_EQ(shownSteps(), 0);
    for (Graphic* b : buttons) EXPECT_FALSE(Shown(b));
    auto* nextLabel = SceneObject::Find("FeedbackScreen/Buttons/NextButton/Label");
    ASSERT_NE(nextLabel, nullptr);
    EXPECT_FALSE(nextLabel->GetComponent<Text>()->enabled()) << "a hidden button hides its label too";

    // Late enough for the inspector's reaction, but before the first group, which is due at 1 s.
    Runtime::Simulate(0.5f);
    auto* inspector = SceneObject::Find("FeedbackScreen/Inspector")->GetComponent<Animator>();
    EXPECT_TRUE(inspector->GetCurrentAnimatorStateInfo(0).IsName("Bad")) << "one star missed: the bad reaction";
    EXPECT_EQ(Started({"FeedbackBad1", "FeedbackBad2", "FeedbackBad3"}), 1);
    EXPECT_EQ(Started({"FeedbackGood1", "FeedbackGood2", "FeedbackGood3"}), 0);

    float elapsed = 0.5f;
    for (int expected = 1; expected <= 8; ++expected) {
        // Looks halfway between two steps, which leaves room for the frame length on both sides.
        // The first look is at 1.15 s, between the groups due at 1.0 and 1.3 s; the eighth is at 1
        // + 2.1 + 0.15 = 3.25 s.
        const float at = 1.0f + 0.3f * static_cast<float>(expected - 1) + 0.15f;
        Runtime::Simulate(at - elapsed);
        elapsed = at;
        EXPECT_EQ(shownSteps(), expected) << "at " << at << " s";
        EXPECT_FALSE(Shown(buttons.front()));
    }
    // The buttons were still hidden at the last look, 3.25 s, and must be there at 4.2 s, label
    // included.
    Runtime::Simulate(4.2f - elapsed);
    for (Graphic* b : buttons) EXPECT_TRUE(Shown(b));
    EXPECT_TRUE(nextLabel->GetComponent<Text>()->enabled());

    EXPECT_EQ(screen->correctStarImage->sprite, "StarEmpty");
    EXPECT_EQ(screen->damageStarImage->sprite, "Star");
    EXPECT_EQ(screen->timeStarImage->sprite, "Star");
    EXPECT_EQ(screen->timeText->text, "Time - 03:07");
    EXPECT_EQ(screen->feedbackText->text.find("NEWLINE"), std::string::npos);
    // Compared with the prefab's own field rather than a literal, so the wording can change
    // without breaking the test.
    EXPECT_EQ(screen->feedbackText->text, screen->feedbackData.negativeCorrect);
}

// The button is pressed after 4.5 s in all, when the reveal is over. No frame runs between the
// press and the last check, so the load is still pending and not yet carried out.
TEST_F(FeedbackTest, AllThreeStarsGiveTheGoodReactionAndTheButtonsLeaveThroughTheSceneChange) {
    MakeAudio();
    SetResult(true, true, true, 1, 30);
    SceneObject* screenObject = Spawn("FeedbackScreen");
    Runtime::Simulate(1.5f);
    auto* inspector = SceneObject::Find("FeedbackScreen/Inspector")->GetComponent<Animator>();
    EXPECT_TRUE(inspector->GetCurrentAnimatorStateInfo(0).IsName("Cheer"));
    EXPECT_EQ(Started({"FeedbackGood1", "FeedbackGood2", "FeedbackGood3"}), 1);
    Runtime::Simulate(3.0f);
    auto* screen = screenObject->GetComponent<FeedbackController>();
    EXPECT_EQ(screen->feedbackText->text, screen->feedbackData.positive);
    SceneObject::Find("FeedbackScreen/Buttons/MenuButton")->GetComponent<Button>()->Press();
    EXPECT_EQ(device->StartCount("Button Press"), 1);
    EXPECT_TRUE(SceneManager::IsLoadPending()) << "without a fade overlay the load is direct";
}

TEST_F(FeedbackTest, TheBonusReportShowsPanelTextAndButtonsAndTheTutorialOneNeedsNoInspector) {
    for (bool tutorial : {false, true}) {
        Runtime::Reset();
        MakeAudio();
        // The first pass plays a bad clip and the tutorial pass expects none, so each pass starts
        // with cleared counts.
        device->Clear();
        SetResult(false, true, true);
        SceneObject* tmpl = PrefabLibrary::Get("SimpleFeedbackScreen");
        ASSERT_NE(tmpl, nullptr);
        Runtime::BeginCreationBatch();
        SceneObject* o = Instantiate(*tmpl);
        auto* screen = o->GetComponent<SimpleFeedbackController>();
        screen->isTutorialFeedback = tutorial;
        Runtime::EndCreationBatch();
        Runtime::Step(scoring_test::kFrame);
        EXPECT_FALSE(Shown(screen->panel.Get()));
        // The looks come at 0.3, 0.8 and 1.8 s, each between two parts: the panel is in by the
        // first, the text by the second, and the buttons only by the third.
        Runtime::Simulate(0.3f);
        EXPECT_TRUE(Shown(screen->panel.Get()));
        EXPECT_FALSE(Shown(screen->feedbackText.Get()));
        Runtime::Simulate(0.5f);
        EXPECT_TRUE(Shown(screen->feedbackText.Get()));
        EXPECT_FALSE(Shown(screen->sideButtons.front().Get()));
        Runtime::Simulate(1.0f);
        EXPECT_TRUE(Shown(screen->sideButtons.back().Get()));
        const auto& data = screen->feedbackData;
        // The damage star is missing in both passes, yet the tutorial form shows the positive text
        // and leaves its inspector in Idle without a sound.
        EXPECT_EQ(screen->feedbackText->text, tutorial ? data.positive : data.negativeDamage);
        auto* inspector = SceneObject::Find("SimpleFeedbackScreen/Inspector")->GetComponent<Animator>();
        EXPECT_EQ(inspector->GetCurrentAnimatorStateInfo(0).IsName("Idle"), tutorial);
        EXPECT_EQ(Started({"FeedbackBad1", "FeedbackBad2", "FeedbackBad3"}), tutorial ? 0 : 1);
    }
}

TEST_F(FeedbackTest, TheBonusChoiceAndTheBronzeBadgeFollowTheStarTotal) {
    auto* store = SceneObject::Create("Progress")->AddComponent<game::DataController>();
    Runtime::Step(scoring_test::kFrame);
    auto* simple = SceneObject::Create("Simple")->AddComponent<SimpleFeedbackController>();
    const std::string bronze =
        Tarkel::Jobyard::EventManagerBase::BadgeKey(Tarkel::Jobyard::GameIdentifiers::bronzeBadgeCompletedTag);

    store->UpdateCurrentLevelData({.levelName = "Dirt1", .numberOfStars = 3, .playedOnce = true});
    store->UpdateCurrentLevelData({.levelName = "Dirt2", .numberOfStars = 2, .playedOnce = true});
    // The badge follows the sum over the stored levels, not the last result: 3 + 2 = 5 stars leave
    // it at 0, and one more from Park1 makes 6 and sets it.
    simple->SetBadges();
    EXPECT_EQ(PlayerPrefs::GetInt(bronze, 0), 0) << "5 stars earn no badge";
    store->UpdateCurrentLevelData({.levelName = "Park1", .numberOfStars = 1, .playedOnce = true});
    simple->SetBadges();
    EXPECT_EQ(PlayerPrefs::GetInt(bronze, 0), 1) << "6 stars earn the bronze badge";

    // 6 stars now: a bonus needing 6 opens its full intro, one needing 7 the other; no name, no move.
    SceneManager::SetSceneBuilder([](const std::string&) { return true; });
    struct Case {
        int reputation;
        const char* no;
        const char* loaded;
    };
    // Having exactly the needed number is enough: 6 stars meet a need of 6 and lead to Yes, while
    // a need of 7 is missed and leads to No.
    for (const Case& c : {Case{6, "No", "Yes"}, Case{7, "No", "No"}, Case{7, "", ""}}) {
        // Each result scene has its own screen; a load takes the last one away.
        auto* full = SceneObject::Create("Full")->AddComponent<FeedbackController>();
        full->yesSceneName = "Yes";
        full->noSceneName = c.no;
        std::string loaded;
        // In place before the call whose load it reports, and removed before the local it writes
        // to by reference goes out of scope.
        const int id = SceneManager::AddSceneLoadedListener([&](Scene& scene) { loaded = scene.name; });
        full->GoToBonusLevel(c.reputation);
        Runtime::Step(scoring_test::kFrame);
        SceneManager::RemoveSceneLoadedListener(id);
        EXPECT_EQ(loaded, c.loaded) << c.reputation << " " << c.no;
        ASSERT_EQ(game::DataController::instance(), store) << "the store lives on across the loads";
    }
}

TEST_F(FeedbackTest, TheLevelReportNamesTheLevelAsAJsonStringAndTheControlScheme) {
    auto pairs = game::LevelScorePairs("Dirt1", 1);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].One, "levelName");
    // The name travels as a JSON string, so the value carries its own quotes and escapes inner
    // ones, while the number and the True or False stay bare.
    EXPECT_EQ(pairs[0].Two, "\"Dirt1\"");
    EXPECT_EQ(pairs[1].Two, "1");
    EXPECT_EQ(pairs[2].One, "usedSimpleControls");
    EXPECT_EQ(pairs[2].Two, "True") << "no stored scheme is the Simple one";
    // The scheme is read from the preferences at each call, so the same arguments now give another
    // answer.
    PlayerPrefs::SetInt("Controls", 1);
    EXPECT_EQ(game::LevelScorePairs("Dirt1", 1)[2].Two, "False");
    EXPECT_EQ(game::LevelScorePairs("a\"b", 0)[0].Two, "\"a\\\"b\"") << "a quote in a key cannot break the event";
    EXPECT_EQ(game::TotalStarsPairs(12)[0].Two, "12");
}

// Drives one banner twice: first as a tutorial step, which leaves by itself and keeps the HUD,
// then as the end of the level, which switches off the object in turnOff. Both calls play Task
// Complete, hence the two starts.
TEST_F(FeedbackTest, TheBannersComeInAndTheTutorialBannerLeavesAgain) {
    MakeAudio();
    SceneObject* hud = SceneObject::Create("Hud");
    SceneObject* completeObject = Spawn("LevelCompleteBanner");
    auto* complete = completeObject->GetComponent<game::LevelCompleteAnimator>();
    complete->turnOff.emplace_back(hud);
    Runtime::Step(scoring_test::kFrame);
    auto alpha = [](TweenAlpha* t) { return t->GetComponent<CanvasGroup>()->alpha; };
    EXPECT_EQ(alpha(complete->background.Get()), 0.0f) << "hidden until called";

    complete->TutorialStepComplete("Nice swing!");
    Runtime::Simulate(1.0f);
    EXPECT_EQ(complete->BannerText(), "Nice swing!");
    EXPECT_EQ(alpha(complete->background.Get()), 1.0f);
    EXPECT_EQ(alpha(complete->text.Get()), 1.0f);
    EXPECT_FLOAT_EQ(complete->left->value().x, complete->left->to.x);
    EXPECT_TRUE(hud->activeSelf()) << "a tutorial step keeps the HUD";
    Runtime::Simulate(2.0f);
    EXPECT_EQ(alpha(complete->background.Get()), 0.0f);
    EXPECT_FLOAT_EQ(complete->left->value().x, complete->left->from.x);

    complete->Complete();
    Runtime::Simulate(1.0f);
    EXPECT_EQ(complete->BannerText(), "COMPLETE!");
    EXPECT_EQ(alpha(complete->background.Get()), 1.0f);
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_EQ(device->StartCount("Task Complete"), 2);

    auto* fail = Spawn("LevelFailBanner")->GetComponent<game::LevelFailAnimator>();
    Runtime::Step(scoring_test::kFrame);
    // Read before Fail and compared after it: Fail keeps the prefab's wording, whereas the
    // complete banner's text changes with the call.
    const std::string sceneText = fail->BannerText();
    fail->Fail();
    Runtime::Simulate(1.0f);
    EXPECT_EQ(fail->BannerText(), sceneText);
    EXPECT_FALSE(sceneText.empty());
    EXPECT_EQ(alpha(fail->text.Get()), 1.0f);
    EXPECT_EQ(device->StartCount("Task Fail"), 1);
}

TEST_F(FeedbackTest, TheHudsPauseButtonAndPanelWorkAsBuilt) {
    SceneObject* hud = Spawn("LevelHud");
    ASSERT_NE(hud, nullptr);
    Runtime::Step(scoring_test::kFrame);
    auto* panel = hud->GetComponentInChildren<game::PausePanelController>();
    ASSERT_NE(panel, nullptr);
    game::Timer* hudTimer = hud->GetComponentInChildren<game::Timer>();
    ASSERT_NE(hudTimer, nullptr) << "the HUD carries the level stopwatch";
    EXPECT_EQ(panel->timer.Get(), hudTimer);
    Run(2.0);
    SceneObject::Find("LevelHud/PauseButtonReal")->GetComponent<Button>()->Press();
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_FALSE(hudTimer->stopWatch.IsRunning());
    // Game time stands still here while real time passes, so the panel can only arrive at y 0 if
    // its tween runs on the unscaled clock.
    Run(1.0);
    EXPECT_FLOAT_EQ(panel->pauseTween->value().y, 0.0f);
    SceneObject::Find("LevelHud/PausePanel/Card/ContinueButton")->GetComponent<Button>()->Press();
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(hudTimer->stopWatch.IsRunning());
    Run(1.5);
    EXPECT_FLOAT_EQ(panel->pauseTween->value().y, panel->pauseTween->from.y) << "parked above the screen again";
    // About 2 s before the pause and 1.5 s after it make 3.5 s, shown as 00:03. With the paused
    // second the label would read 00:04.
    EXPECT_EQ(hudTimer->GetComponent<Text>()->text, "00:03") << "the paused second is not counted";
    SceneObject::Find("LevelHud/PausePanel/Card/SoundButton")->GetComponent<Button>()->Press();
    EXPECT_EQ(PlayerPrefs::GetInt("Muted", 0), 1);
    EXPECT_EQ(panel->audioIcon->sprite, panel->soundOff);
}

// Each problem becomes a failure of its own and the loop goes on after it, so a single run lists
// the problems of all six prefabs.
TEST_F(FeedbackTest, EveryScreenPrefabBuildsWithoutProblems) {
    for (const char* name : {"FeedbackScreen", "SimpleFeedbackScreen", "InspectorFigure", "LevelHud",
                             "LevelCompleteBanner", "LevelFailBanner"}) {
        std::vector<std::string> problems;
        EXPECT_NE(PrefabLibrary::Get(name, &problems), nullptr) << name;
        for (const auto& p : problems) ADD_FAILURE() << p;
    }
}

}  // namespace
