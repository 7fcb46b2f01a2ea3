/*
 * Checks how one attempt at a level is rated and where the rating goes. CalculateScore stops the
 * stopwatch, settles the stars for damage, time and correctness, copies them to LevelDoneData,
 * updates the progress store and starts the delayed change to the result scene. The tests that
 * need a store create it before the level, and a first frame starts the stopwatch before time is
 * allowed to pass. Other tests reach the rating through the task list, a correctness checker or
 * the machine's hit volumes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/io/text_file.h"
#include "engine/physics/box_collider.h"
#include "engine/time/time.h"
#include "engine/ui/core/canvas_group.h"
#include "engine/ui/tween/tween_alpha.h"
#include "engine/ui/tween/tween_position.h"
#include "engine/ui/widgets/text.h"
#include "game/excavator/bounds_collider.h"
#include "game/objectives/done_right.h"
#include "game/objectives/objective_task.h"
#include "game/objectives/task_complete_manager.h"
#include "game/scoring/level_complete_animator.h"
#include "game/scoring/reputation_controller.h"
#include "game/scoring/score_manager.h"
#include "game/shell/data_controller.h"
#include "game/shell/level_data.h"
#include "game/shell/scene_changer.h"
#include "tests/game/scoring/level_fixture.h"

using namespace engine;
using game::DataController;
using game::LevelDoneData;
using game::ScoreManager;

namespace {

class ScoreTest : public scoring_test::LevelFixture {
protected:
    // The progress store as the first scene makes it, after its first frame.
    DataController* MakeStore() {
        auto* store = SceneObject::Create("Progress")->AddComponent<DataController>();
        Runtime::Step(scoring_test::kFrame);
        return store;
    }
    std::string FileText() { return TextFile::Read(folder / "data.json").value_or(""); }
};

TEST_F(ScoreTest, TheDamageStarHoldsUpToTheLimitAndTheTimeStarUpToItsSecondsExactly) {
    struct Case {
        float damage;
        double seconds;
        bool damageStar;
        bool timeStar;
    };
    // Two full hits keep the star, a quarter more loses it; 300 s exactly is still on time.
    const Case cases[] = {{2.0f, 300.0, true, true},
                          {2.25f, 299.0, false, true},
                          {0.0f, 300.0625, true, false},
                          {8 * 0.25f, 10.0, true, true},
                          {3.0f, 400.0, false, false}};
    // The damage limit is 2.0 and 8 * 0.25 lands on it exactly; 300.0625 is a sixteenth of a
    // second past the time limit. These values have exact binary forms, so rounding cannot move a
    // case across its limit.
    for (const Case& c : cases) {
        Runtime::Reset();
        ScoreManager* score = MakeLevel();
        Runtime::Step(scoring_test::kFrame);  // starts the stopwatch
        score->damagePoints = c.damage;
        PassRealTime(c.seconds);
        score->CalculateScore(true);
        EXPECT_EQ(score->DamageStar(), c.damageStar) << c.damage;
        EXPECT_EQ(score->TimeStar(), c.timeStar) << c.seconds;
        EXPECT_TRUE(score->CorrectStar());
        EXPECT_FALSE(timer->stopWatch.IsRunning()) << "the rating stops the stopwatch";
        EXPECT_EQ(LevelDoneData::damageStar, c.damageStar);
        EXPECT_EQ(LevelDoneData::timeStar, c.timeStar);
        EXPECT_FALSE(LevelDoneData::isFail);
    }
}

TEST_F(ScoreTest, TheTimeStarCountsFrameStepsWhateverTheWallClockDoes) {
    struct Case {
        const char* mode;
        // Wall-clock seconds that pass per frame.
        double wallPerFrame;
        double seconds;
        bool timeStar;
    };
    // A headless run races ahead of the wall clock, a slow window lags behind it: the limit
    // holds in game seconds either way.
    const Case cases[] = {{"headless, wall clock still", 0.0, 301.0, false},
                          {"headless, wall clock still", 0.0, 299.0, true},
                          {"window, wall clock racing", 10.0, 299.0, true},
                          {"window, wall clock racing", 10.0, 301.0, false}};
    for (const Case& c : cases) {
        Runtime::Reset();
        double wall = 0.0;
        // The clock function refers to wall, a local of this loop body, so it has to be taken out
        // again before wall goes out of scope.
        Clock::Set([&wall] { return wall; });
        ScoreManager* score = MakeLevel();
        Runtime::Step(scoring_test::kFrame);  // starts the stopwatch
        // Steps until t reaches the case's seconds. The 1e-9 margin keeps a tiny rounding
        // shortfall in t from adding a frame, which would break the exact comparison of the total
        // below.
        for (double t = 0; t < c.seconds - 1e-9; t += scoring_test::kFrame) {
            wall += c.wallPerFrame;
            Runtime::Step(scoring_test::kFrame);
        }
        score->CalculateScore(true);
        Clock::Set(nullptr);
        // At 299 s with 10 s of wall time per frame the wall clock is far past 300, yet the star
        // holds; with the wall clock standing still, 301 s loses it.
        EXPECT_EQ(score->TimeStar(), c.timeStar) << c.mode << ", " << c.seconds << " s";
        EXPECT_DOUBLE_EQ(timer->stopWatch.TotalSeconds(), c.seconds) << c.mode;
    }
}

TEST_F(ScoreTest, OnlyTheFirstRatingOfAnAttemptCounts) {
    SceneManager::SetBuildList({"TaskSelect", "Dirt1", "Dirt1Result"});
    int loads = 0;
    SceneManager::SetSceneBuilder([&](const std::string& name) {
        ++loads;
        if (name == "Dirt1") MakeLevel();
        return true;
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("Dirt1"));
    // The load of the level itself is not counted, so what remains is the change the rating
    // causes.
    loads = 0;
    Run(1.0);
    ScoreManager* score = ScoreManager::instance();
    ASSERT_NE(score, nullptr);
    LogCapture log;
    score->CalculateScore(false);
    // A checker and the development key both reporting: the second report changes nothing.
    score->damagePoints = 10.0f;
    // Had this report counted, 10 points would lose the damage star and true would win the
    // correctness star, and the log would hold a second set of lines.
    score->CalculateScore(true);
    score->CalculateScoreFail(true);
    EXPECT_FALSE(score->CorrectStar());
    EXPECT_TRUE(score->DamageStar());
    EXPECT_EQ(log.Count("Correct: False"), 1);
    EXPECT_EQ(log.Count("Time: True"), 1);
    EXPECT_EQ(log.Count("Damage: True"), 1);
    // Longer than the 2 s wait before the result scene, leaving room for a second load to show up.
    Run(5.0);
    EXPECT_EQ(loads, 1) << "one scene change";
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Dirt1Result");
}

TEST_F(ScoreTest, AZeroStarFinishStillUnlocksTheNextLevelAndWritesTheFile) {
    DataController* store = MakeStore();
    ScoreManager* score = MakeLevel("Dirt1", "Dirt2");
    Runtime::Step(scoring_test::kFrame);
    ASSERT_TRUE(store->GetLevel("Dirt2")->isLocked);
    // 3 points are over the limit of 2, 301 s is over 300, and the job is reported as not done
    // right, so all three stars are lost.
    score->damagePoints = 3.0f;
    PassRealTime(301.0);
    score->CalculateScore(false);
    EXPECT_EQ(score->EarnedStars(), 0);
    EXPECT_FALSE(store->GetLevel("Dirt2")->isLocked);
    // Read back as a restart would.
    ASSERT_TRUE(store->LoadGameData("data.json"));
    EXPECT_FALSE(store->GetLevel("Dirt2")->isLocked);
    EXPECT_EQ(store->GetStarsForALevel("Dirt1"), 0);
    EXPECT_NE(FileText().find("\"levelName\": \"Dirt2\""), std::string::npos);
}

TEST_F(ScoreTest, AFinishedLevelStoresItsStarsByKeepTheBetter) {
    DataController* store = MakeStore();
    ScoreManager* score = MakeLevel("Dirt1", "Dirt2");
    Runtime::Step(scoring_test::kFrame);
    score->damagePoints = 3.0f;  // two stars: done right and on time
    score->CalculateScore(true);
    EXPECT_EQ(store->GetStarsForALevel("Dirt1"), 2);
    EXPECT_TRUE(store->GetLevel("Dirt1")->playedOnce);
    EXPECT_EQ(store->GameData().levels.back().levelName, "Dirt1") << "an improved level moves to the end";
    EXPECT_EQ(LevelDoneData::levelIdentifier, "Dirt1");
}

TEST_F(ScoreTest, BonusLevelsStoreOneStarForAllThreeAndTutorialsAlwaysOne) {
    struct Case {
        bool tutorial;
        float damage;
        int stored;
    };
    const Case cases[] = {{false, 0.0f, 1}, {false, 5.0f, 0}, {true, 5.0f, 1}};
    for (const Case& c : cases) {
        Runtime::Reset();
        // The file outlives Runtime::Reset. Left in place, the star stored by the first case would
        // be loaded again, and since the better result is kept, the second case could not end at
        // 0.
        std::filesystem::remove(folder / "data.json");
        DataController* store = MakeStore();
        ScoreManager* score = MakeLevel("DirtBonus", "");
        score->isBonusLevel = true;
        score->isTutorialLevel = c.tutorial;
        Runtime::Step(scoring_test::kFrame);
        score->damagePoints = c.damage;
        score->CalculateScore(true);
        // Damage 0 keeps all three stars and stores 1; damage 5 loses one of them and stores 0; a
        // tutorial stores 1 in spite of the same damage 5.
        EXPECT_EQ(store->GetStarsForALevel("DirtBonus"), c.stored) << c.tutorial << " " << c.damage;
        // The result screen still gets the three stars one by one.
        EXPECT_EQ(LevelDoneData::damageStar, c.damage <= 2.0f);
        EXPECT_TRUE(LevelDoneData::timeStar);
        EXPECT_TRUE(LevelDoneData::correctStar);
    }
}

TEST_F(ScoreTest, ACorrectnessCheckerDecidesTheStarWhateverIsReported) {
    ScoreManager* score = MakeLevel();
    // With nothing to check, the truck-sorting check finds the job done right.
    auto* doneRight = score->sceneObject().AddComponent<game::DoneRight>();
    doneRight->checkDirt = false;
    doneRight->checkRocks = false;
    // Once a checker is set, its finding replaces the argument of CalculateScore: false is
    // reported below and the star is still earned.
    score->doneRight = doneRight;
    Runtime::Step(scoring_test::kFrame);
    score->CalculateScore(false);
    EXPECT_TRUE(score->CorrectStar());
}

TEST_F(ScoreTest, CompletionShowsTheBannerAndLoadsTheResultSceneTwoSecondsLater) {
    // TaskSelect, the level, its result scene: the result is the level's build index + 1.
    SceneManager::SetBuildList({"TaskSelect", "Dirt1", "Dirt1Result", "Dirt2"});
    SceneManager::SetSceneBuilder([&](const std::string& name) {
        // Each scene has its fade overlay, covering for a quarter second after it starts.
        SceneObject* overlay = SceneObject::Create("Fade");
        overlay->AddComponent<CanvasGroup>();
        auto* fade = overlay->AddComponent<TweenAlpha>();
        fade->from = 1.0f;
        fade->to = 0.0f;
        fade->duration = 0.5f;
        fade->SetEnabled(false);
        overlay->AddComponent<game::SceneChanger>()->fade = fade;
        // Only the level gets a score manager, HUD and banner; the other scenes need just the
        // overlay.
        if (name != "Dirt1") return true;
        MakeLevel();
        SceneObject* hud = SceneObject::Create("Hud");
        SceneObject* bannerObject = SceneObject::Create("Banner");
        auto* banner = bannerObject->AddComponent<game::LevelCompleteAnimator>();
        SceneObject* text = SceneObject::Create("Text", &bannerObject->transform());
        text->AddComponent<Text>()->text = "";
        banner->text = text->AddComponent<TweenAlpha>();
        banner->text->SetEnabled(false);
        banner->turnOff.emplace_back(hud);
        return true;
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("Dirt1"));
    // Lets the opening fade finish first: a quarter second of cover and 0.5 s of fading end at
    // 0.75 s.
    Run(3.0);
    ScoreManager::instance()->CalculateScore(true);
    auto* banner = FindObjectOfType<game::LevelCompleteAnimator>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->BannerText(), "COMPLETE!");
    EXPECT_TRUE(banner->text->enabled()) << "the banner is coming in";
    EXPECT_EQ(SceneObject::Find("Hud"), nullptr) << "the HUD is switched off";

    // Stops a sixteenth of a second before the 2 s wait is over. The next run reaches 2.0625 s,
    // when the cover has begun but its 0.5 s are not up, and the last one 2.5625 s, just past its
    // end.
    Run(1.9375);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Dirt1");
    Run(0.125);  // 2 s: the overlay starts to cover; the load follows once it has
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Dirt1");
    Run(0.5);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Dirt1Result");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
}

TEST_F(ScoreTest, ALevelOutsideTheBuildListStaysWhereItIs) {
    SceneManager::SetBuildList({"TaskSelect"});
    ScoreManager* score = MakeLevel();
    Runtime::Step(scoring_test::kFrame);
    LogCapture log;
    score->CalculateScore(true);
    // Runs past the 2 s wait, so a load due then would show. With the level not in the build list,
    // one error is logged instead.
    Run(2.5);
    EXPECT_FALSE(SceneManager::IsLoadPending());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

// Stands in for a real objective: Set changes the state and then has the manager check whether the
// job is complete. A TaskCompleteManager must exist before Set is called, because Set goes through
// its instance.
class FakeTask : public Component, public game::ObjectiveTask {
    GB_COMPONENT(FakeTask, Component)
public:
    bool done = false;
    bool IsComplete() const override { return done; }
    void Set(bool value) {
        done = value;
        game::TaskCompleteManager::instance()->CheckTaskCompleteness();
    }
};

TEST_F(ScoreTest, TheTaskListEndsTheJobOnlyOnceEveryTaskIsComplete) {
    ScoreManager* score = MakeLevel();
    SceneObject::Create("Tasks")->AddComponent<game::TaskCompleteManager>();
    auto* dirt = SceneObject::Create("Dirt")->AddComponent<FakeTask>();
    auto* rocks = SceneObject::Create("Rocks")->AddComponent<FakeTask>();
    // A task done before the manager's first frame does not end the job on its own.
    dirt->Set(true);
    EXPECT_FALSE(score->scoreCalculated);
    Runtime::Step(scoring_test::kFrame);
    // Nothing here registers the tasks; the manager has found both in the scene by the end of its
    // first frame.
    EXPECT_EQ(game::TaskCompleteManager::instance()->tasks.size(), 2u);
    // The same report again, now that the manager knows both tasks: rocks is still open, so the
    // job goes on.
    dirt->Set(true);
    EXPECT_FALSE(score->scoreCalculated);
    rocks->Set(true);
    EXPECT_TRUE(score->scoreCalculated);
    EXPECT_TRUE(score->CorrectStar());
}

TEST_F(ScoreTest, TheReputationLabelShowsTheStarTotal) {
    DataController* store = MakeStore();
    // Both entries are stored before the label's first frame, after which it shows 3 + 2 = 5.
    store->UpdateCurrentLevelData({.isLocked = false, .levelName = "Dirt1", .numberOfStars = 3, .playedOnce = true});
    store->UpdateCurrentLevelData({.isLocked = false, .levelName = "Dirt2", .numberOfStars = 2, .playedOnce = true});
    SceneObject* o = SceneObject::Create("Reputation");
    auto* rep = o->AddComponent<game::ReputationController>();
    rep->repNumber = o->AddComponent<Text>();
    Runtime::Step(scoring_test::kFrame);
    EXPECT_EQ(rep->repNumber->text, "5");
}

TEST_F(ScoreTest, HitsCountedByTheMachinesVolumesReachTheDamageStar) {
    ScoreManager* score = MakeLevel();
    auto* volume = SceneObject::Create("Boom")->AddComponent<game::BoundsCollider>();
    volume->damageableTags = {"Truck"};
    SceneObject* truck = SceneObject::Create("Truck");
    truck->tag = "Truck";
    auto* body = truck->AddComponent<BoxCollider>();
    Runtime::Step(scoring_test::kFrame);
    // Called directly in place of a physics contact; each call adds one full point.
    volume->OnTriggerEnter(*body);
    volume->OnTriggerEnter(*body);
    EXPECT_EQ(score->damagePoints, 2.0f) << "the volume adds a point per hit to the manager's damagePoints";
    // Works out this star alone and can be repeated as damage grows, unlike CalculateScore, which
    // counts once per attempt. Here 2.0 still holds the star and 3.0 loses it.
    score->CalculateDamageStar();
    EXPECT_TRUE(score->DamageStar());
    volume->OnTriggerEnter(*body);
    score->CalculateDamageStar();
    EXPECT_FALSE(score->DamageStar()) << "the third full hit loses the star";
}

}  // namespace
