// Failures of a level built in code inside a loaded scene of a small build list, so the result
// scene (the next build index) is really loaded.
#include "game/hazards/fail_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/box_collider.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/hazards/car_collider.h"
#include "game/hazards/cars_controller.h"
#include "game/hazards/truck_fail_collider.h"
#include "game/scoring/level_fail_animator.h"
#include "game/shell/level_data.h"
#include "tests/game/hazards/hazard_level.h"

namespace hazards_test {
namespace {

// Adds the machine's controller, a HUD, the failure banner and the fail manager to the hazard
// level, and records the name of each scene that gets loaded.
class FailLevel : public HazardLevel {
protected:
    // HazardLevel::SetUp calls this before it creates any object, so the level is built inside the
    // loaded "Level" scene.
    void BeforeBuild() override {
        engine::SceneManager::SetBuildList({"Menu", "Level", "LevelResult"});
        // The builder creates nothing and just notes the name. Returning true reports the scene as
        // built.
        engine::SceneManager::SetSceneBuilder([this](const std::string& name) {
            loads.push_back(name);
            return true;
        });
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Level"));
        // Forgets the load of "Level" itself, so loads holds just the changes a test causes.
        loads.clear();
        // These are static and outlive a level. Starting from true shows whether a failure really
        // clears them.
        game::LevelDoneData::damageStar = game::LevelDoneData::timeStar = game::LevelDoneData::correctStar = true;
    }

    void SetUp() override {
        HazardLevel::SetUp();
        engine::Runtime::BeginCreationBatch();
        machine->AddComponent<engine::Animator>();
        rig = machine->AddComponent<game::ExcavatorAnimatorController>();
        hud = engine::SceneObject::Create("Hud");
        banner = engine::SceneObject::Create("FailBanner")->AddComponent<game::LevelFailAnimator>();
        // The banner switches these objects off when it comes in, so the HUD's active state tells
        // the tests whether the banner has started.
        banner->turnOff = {hud};
        fail = engine::SceneObject::Create("FailManager")->AddComponent<game::FailManager>();
        fail->timer = timer;
        fail->damageParticles = Effect("Smoke");
        engine::Runtime::EndCreationBatch();
        Run(kFrame);
    }

    int Loads(const std::string& scene) const {
        return static_cast<int>(std::count(loads.begin(), loads.end(), scene));
    }

    std::vector<std::string> loads;
    game::ExcavatorAnimatorController* rig = nullptr;
    engine::SceneObject* hud = nullptr;
    game::LevelFailAnimator* banner = nullptr;
    game::FailManager* fail = nullptr;
};

TEST_F(FailLevel, ACarHitFreezesEveryCarAndTheMachineAndLeavesTwoSecondsLaterWithNoStars) {
    engine::Runtime::BeginCreationBatch();
    engine::SceneObject* road = engine::SceneObject::Create("Road");
    game::Car* passing = MakeCar(*road, "Lane1", 10.0f);
    game::Car* waiting = MakeCar(*road, "Lane2", 10.0f);
    // The waiting car stands at the spot the machine is driven to later; the passing one stays out
    // of reach.
    waiting->transform().SetPosition({3, 0, 0});
    auto* box = waiting->sceneObject().AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    waiting->sceneObject().AddComponent<game::CarCollider>();
    auto* traffic = road->AddComponent<game::CarsController>();
    // Longer than the whole test, about 72 seconds, so the traffic starts no car by itself and the
    // test decides which one drives.
    traffic->minimumInterval = 100;
    traffic->maximumInterval = 101;
    engine::Runtime::EndCreationBatch();
    // Takes the stopwatch past a minute, so the minutes can be checked as well. The passing car
    // then drives for 1 of its 10 seconds and is still on its way at the crash.
    Run(65.0);
    passing->PlayDriveAnimation();
    Run(1.0);
    ASSERT_EQ(StateOf(passing->animator()), "Drive");
    ASSERT_TRUE(game::ExcavatorAnimatorController::instance() == rig);

    engine::LogCapture log;
    machine->transform().SetPosition({3, 0, 0});
    // One frame is enough for the hit, the freeze, the sounds, the banner and the stored result.
    Run(kFrame);
    EXPECT_FALSE(passing->animator()->enabled()) << "the car on its way stops too";
    EXPECT_FALSE(waiting->animator()->enabled());
    EXPECT_FALSE(rig->animator->enabled()) << "the machine is frozen";
    EXPECT_EQ(Played("VehicleCrash"), 1);
    EXPECT_EQ(Played("Task Fail"), 1) << "the failure banner comes in";
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_TRUE(fail->damageParticles->isPlaying());
    EXPECT_TRUE(fail->HasFailed());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Damage points: 0"));

    using game::LevelDoneData;
    EXPECT_TRUE(LevelDoneData::isFail);
    EXPECT_FALSE(LevelDoneData::isWaterFailState) << "the result screen shows the vehicle text";
    EXPECT_FALSE(LevelDoneData::damageStar || LevelDoneData::timeStar || LevelDoneData::correctStar);
    EXPECT_EQ(LevelDoneData::levelIdentifier, "Dirt1");
    EXPECT_FALSE(timer->stopWatch.IsRunning());
    EXPECT_EQ(LevelDoneData::minutes, 1);
    EXPECT_EQ(LevelDoneData::seconds, timer->stopWatch.Seconds());

    // During the banner: the machine backs into the car again, the pipe bursts, a bonus game
    // fails and the job check reports the job done. The level has already ended; none of it
    // counts.
    machine->transform().SetPosition(kParked);
    Run(0.5);
    machine->transform().SetPosition({3, 0, 0});
    fail->DoWaterFailActions();
    fail->DoFailActions("");
    fail->DoFailActions("pachinko");
    score->CalculateScore(true);
    // 0.5 + 1.3 puts the clock at 1.8 s after the crash, and the next 0.25 takes it past the two
    // seconds.
    Run(1.3);
    EXPECT_EQ(Played("VehicleCrash"), 1);
    EXPECT_EQ(Played("Task Fail"), 1);
    EXPECT_FALSE(LevelDoneData::isWaterFailState);
    EXPECT_FALSE(LevelDoneData::correctStar) << "a failed level is not rated";
    EXPECT_EQ(Loads("LevelResult"), 0) << "still on the banner at 1.8 s";
    Run(0.25);
    EXPECT_EQ(Loads("LevelResult"), 1);
    // Long enough for a second scene change to show, had one of the later calls started its own:
    // the burst pipe needs 3.5 seconds.
    Run(4.0);
    EXPECT_EQ(loads, std::vector<std::string>{"LevelResult"}) << "one failure, one scene change";
}

TEST_F(FailLevel, TheBurstPipeShowsTheBannerAfterASecondAndLeavesTwoAndAHalfSecondsLater) {
    Run(10.0);
    fail->DoWaterFailActions();
    using game::LevelDoneData;
    EXPECT_TRUE(LevelDoneData::isFail);
    EXPECT_TRUE(LevelDoneData::isWaterFailState);
    EXPECT_FALSE(LevelDoneData::damageStar || LevelDoneData::timeStar || LevelDoneData::correctStar);
    // The result is stored at once, with the time of the burst, although the banner comes a second
    // later.
    EXPECT_EQ(LevelDoneData::seconds, 10);
    EXPECT_FALSE(timer->stopWatch.IsRunning());
    // The waits go in pairs, one ending just before the moment and one reaching it: 0.9375 +
    // 0.0625 = 1 s to the banner, then 2.4375 + 0.0625 = 2.5 s to the result scene. These
    // fractions are exact in binary, so their sums carry no rounding.
    Run(0.9375);
    EXPECT_EQ(Played("Task Fail"), 0);
    EXPECT_TRUE(hud->activeSelf());
    Run(0.0625);
    EXPECT_EQ(Played("Task Fail"), 1);
    EXPECT_FALSE(hud->activeSelf());
    Run(2.4375);
    EXPECT_TRUE(loads.empty());
    Run(0.0625);
    EXPECT_EQ(loads, std::vector<std::string>{"LevelResult"});
}

TEST_F(FailLevel, ThePachinkoFailureKeepsTheGamesRatingAndAFinishedLevelCannotFail) {
    game::LevelDoneData::isWaterFailState = true;  // left from an earlier level
    // The bonus game rates itself before it reports the failure. With "pachinko" the fail manager
    // leaves that rating alone, while a crash or a burst pipe clears all three stars; the old
    // water flag is reset all the same.
    score->CalculateScoreFail(false);
    fail->DoFailActions("pachinko");
    using game::LevelDoneData;
    EXPECT_TRUE(LevelDoneData::isFail);
    EXPECT_FALSE(LevelDoneData::isWaterFailState);
    EXPECT_TRUE(LevelDoneData::damageStar) << "as the game's own rating left it";
    EXPECT_TRUE(LevelDoneData::timeStar);
    EXPECT_FALSE(LevelDoneData::correctStar);
    Run(2.0);
    EXPECT_EQ(loads, std::vector<std::string>{"LevelResult"});
}

TEST_F(FailLevel, ACrashAfterTheJobWasRatedChangesNothing) {
    Hazard<game::TruckFailCollider>({6, 0, 0});
    // Rating the job ends the level, so the collision that follows must not turn it into a failure
    // or take away its stars.
    score->CalculateScore(true);
    ASSERT_FALSE(game::LevelDoneData::isFail);
    Touch({6, 0, 0});
    EXPECT_FALSE(game::LevelDoneData::isFail);
    EXPECT_FALSE(fail->HasFailed());
    EXPECT_EQ(Played("Task Fail"), 0);
    EXPECT_TRUE(game::LevelDoneData::correctStar);
    // Longer than the two seconds a crash takes to leave the level, so a second scene change would
    // show up in loads.
    Run(3.0);
    EXPECT_EQ(loads, std::vector<std::string>{"LevelResult"}) << "only the score manager's change";
}

}  // namespace
}  // namespace hazards_test
