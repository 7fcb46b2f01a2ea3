/*
 * Builds small scenes in code, sets off one hazard at a time and reads the effects back from
 * objects the fixture shares between steps. A test moves a machine part into a hazard's volume or
 * lets time run, then checks the damage points on score, the exclamations on guide, the sounds
 * played, animator states and whether colliders are still enabled. Points and sound counts add up
 * within a test, so an expected total depends on the touches before it. The traffic and water main
 * tests use no machine and check timing and distance instead.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/base/random.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/excavator/foundation_bounds_collider.h"
#include "game/hazards/barrel_hit_controller.h"
#include "game/hazards/buried_utility.h"
#include "game/hazards/cars_controller.h"
#include "game/hazards/drone_hit_controller.h"
#include "game/hazards/fire_hydrant_controller.h"
#include "game/hazards/i_beam_hit_collider.h"
#include "game/hazards/stake_break_controller.h"
#include "game/hazards/swing_hit_controller.h"
#include "game/hazards/tree_hit_controller.h"
#include "game/hazards/utility_proximity_warning.h"
#include "game/hazards/worker_hit_controller.h"
#include "tests/game/hazards/hazard_level.h"

namespace hazards_test {

// A knock costs 0.25, so eight make 8 x 0.25 = 2.0, which keeps the star, and the ninth makes
// 2.25, which loses it. The tree stays hittable throughout, unlike the worker in the next test.
TEST_F(HazardLevel, EightTreeHitsKeepTheDamageStarAndTheNinthLosesIt) {
    auto* tree = Animated("Tree", {"Hit"});
    auto* hit = Hazard<game::TreeHitController>({0, 0, 0});
    hit->animator = tree->GetComponent<engine::Animator>();
    hit->leaves = Effect("Leaves");
    // This touch comes first, while the totals are still zero. It must also stay out of the sound
    // and exclamation counts below, which expect 9 after ten touches.
    Touch({0, 0, 0}, "Untagged");
    EXPECT_EQ(score->damagePoints, 0.0f) << "only the machine and the bit hurt a tree";
    // Even turns use Player and odd turns Bit, four of each. Were one of the two tags ignored, the
    // total would stop at 1.0 instead of 2.0.
    for (int i = 0; i < 8; ++i) Touch({0, 0, 0}, i % 2 ? "Bit" : "Player");
    EXPECT_EQ(score->damagePoints, 2.0f);
    score->CalculateDamageStar();
    EXPECT_TRUE(score->DamageStar()) << "2.0 is still within the limit of 2";
    Touch({0, 0, 0});
    score->CalculateDamageStar();
    EXPECT_FALSE(score->DamageStar());
    EXPECT_EQ(Played("TreeHit"), 9);
    EXPECT_EQ(guide->exclamations, 9);
    EXPECT_TRUE(hit->leaves->isPlaying());
    EXPECT_EQ(StateOf(hit->animator.Get()), "Hit");
}

// The worker costs one point and then its collider goes off. The swing costs a point for each of
// two hits, with its own state and sound per hit, and its collider goes off only after the second.
TEST_F(HazardLevel, AWorkerIsHitOnceAndASwingTwice) {
    auto* worker = Animated("Worker", {"Hit"});
    auto* knocked = Hazard<game::WorkerHitController>({0, 0, 0});
    knocked->animator = worker->GetComponent<engine::Animator>();
    // Two parts of the machine entering together still knock the worker down once.
    stick->SetActive(true);
    Touch({0, 0, 0});
    // With a single part again, the next touch meets a collider that is already disabled, so
    // points and sounds must both stay at one.
    stick->SetActive(false);
    Touch({0, 0, 0});
    EXPECT_EQ(score->damagePoints, 1.0f);
    EXPECT_EQ(Played("WorkerHit"), 1);
    EXPECT_FALSE(knocked->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(StateOf(knocked->animator.Get()), "Hit");

    auto* swingSet = Animated("Swing", {"Hit1", "Hit2"});
    auto* swing = Hazard<game::SwingHitController>({5, 0, 0});
    swing->animator = swingSet->GetComponent<engine::Animator>();
    swing->damage = Effect("Splinters");
    Touch({5, 0, 0});
    EXPECT_TRUE(swing->FirstHit());
    EXPECT_EQ(StateOf(swing->animator.Get()), "Hit1");
    EXPECT_TRUE(swing->GetComponent<engine::BoxCollider>()->enabled());
    Touch({5, 0, 0});
    EXPECT_EQ(StateOf(swing->animator.Get()), "Hit2");
    EXPECT_FALSE(swing->GetComponent<engine::BoxCollider>()->enabled());
    // A third touch after the swing's collider has gone off: the total stays at 1 + 2 = 3 and each
    // swing sound at one play.
    Touch({5, 0, 0});
    EXPECT_EQ(score->damagePoints, 3.0f) << "the worker's point and two for the swing";
    EXPECT_EQ(Played("Swing1"), 1);
    EXPECT_EQ(Played("Swing2"), 1);
    EXPECT_TRUE(swing->damage->isPlaying());
}

TEST_F(HazardLevel, TheExclamationWaitsForAnIdleGuideButTheDamageCounts) {
    auto* stack = Animated("Beams", {"Hit"});
    Hazard<game::IBeamHitCollider>({0, 0, 0}, stack);
    auto* worker = Hazard<game::WorkerHitController>({5, 0, 0});
    Touch({0, 0, 0});
    EXPECT_EQ(guide->exclamations, 1);
    EXPECT_EQ(StateOf(stack->GetComponent<engine::Animator>()), "Hit");
    // Set by hand to stand for a guide in the middle of talking. The next two touches must then
    // add damage but no exclamation.
    guide->isRunning = true;
    Touch({0, 0, 0});
    Touch({5, 0, 0});
    EXPECT_EQ(guide->exclamations, 1) << "a talking guide is not interrupted";
    // Three touches make three points, two from the beams and one from the worker, so the beams'
    // volume stays live after a hit where the worker's does not.
    EXPECT_EQ(score->damagePoints, 3.0f);

    // Without a score manager nothing costs damage, yet a knocked-down worker still alarms an
    // idle guide.
    guide->isRunning = false;
    // The manager's whole scene object goes, so score must not be read again in this test.
    engine::Destroy(&score->sceneObject());
    // The first worker's collider went off when it was hit, so a fresh one is needed to show a
    // knock without a score manager.
    auto* second = Hazard<game::WorkerHitController>({10, 0, 0});
    // Without a manager the beams do not alarm even an idle guide, so the count stays at 1. The
    // worker touched next takes it to 2.
    Touch({0, 0, 0});
    EXPECT_EQ(guide->exclamations, 1);
    Touch({10, 0, 0});
    EXPECT_EQ(guide->exclamations, 2);
    EXPECT_FALSE(second->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(worker->GetComponent<engine::BoxCollider>()->enabled());
}

// The pass without a manager runs first, on the fixture's level with its score object destroyed.
// The scored pass then builds a new level. In both the animator stops and the drone disappears,
// but the explosion, its sound and the point need the manager.
TEST_F(HazardLevel, ADroneStopsAndDisappearsAndExplodesOnlyInAScoredLevel) {
    for (const bool scored : {false, true}) {
        SCOPED_TRACE(scored ? "scored level" : "no score manager");
        if (!scored) {
            engine::Destroy(&score->sceneObject());
            score = nullptr;
            Run(kFrame);
        } else {
            score = MakeLevel();
        }
        engine::SceneObject* drone = Animated("Drone", {"Hover"});
        auto* hit = Hazard<game::DroneHitController>({0, 2, 0}, drone);
        hit->explosion = Effect("Explosion");
        // The drone is destroyed during the pass, after which the plain pointer must not be used.
        // The handle tests false once its object is gone.
        const engine::Handle<engine::SceneObject> alive = drone;
        // Plays from earlier in the test are subtracted, so the check below sees this pass alone.
        const int sounds = Played("Drone_Explode");
        machine->transform().SetPosition({0, 2, 0});
        Run(3 * kFrame);
        EXPECT_FALSE(drone->GetComponent<engine::Animator>()->enabled());
        EXPECT_EQ(hit->explosion->isPlaying(), scored);
        EXPECT_EQ(Played("Drone_Explode") - sounds, scored ? 1 : 0);
        EXPECT_EQ(score ? score->damagePoints : 0.0f, scored ? 1.0f : 0.0f);
        stick->SetActive(true);  // another part enters while it goes down: no second hit
        Run(0.25);
        EXPECT_TRUE(alive) << "still there before 0.75 s";
        // Together with the quarter second and the three frames above, this takes the time past
        // the 0.75 s at which the drone goes.
        Run(0.5);
        EXPECT_FALSE(alive);
        stick->SetActive(false);
        // The machine leaves before the next pass creates its drone at the same place, which would
        // otherwise be hit before the pass has taken its readings.
        machine->transform().SetPosition(kParked);
        Run(kFrame);
        if (scored) {
            EXPECT_EQ(score->damagePoints, 1.0f);
        }
    }
}

// The barrel has to be removed from currentHits when it falls, not merely have its collider
// switched off, or the list would go on naming something that no longer stands in the way.
TEST_F(HazardLevel, ABarrelFallsAndLeavesTheFoundationVolumes) {
    // A foundation volume moved with the site (kinematic) that the barrel stands in.
    engine::SceneObject* foundation = engine::SceneObject::Create("Foundation");
    foundation->transform().SetPosition({0.9f, 0, 0});
    foundation->AddComponent<engine::Rigidbody>()->Apply({.useGravity = false, .isKinematic = true});
    auto* box = foundation->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    auto* bounds = foundation->AddComponent<game::FoundationBoundsCollider>();
    engine::SceneObject* barrel = Animated("Barrel", {"Fall"});
    auto* hit = Hazard<game::BarrelHitController>({0, 0, 0}, barrel);
    Run(3 * kFrame);
    auto* own = hit->GetComponent<engine::Collider>();
    // Looks for the barrel's own collider by pointer, so other colliders inside the volume do not
    // affect the answer.
    auto holds = [&] {
        for (const auto& h : bounds->currentHits)
            if (h.Get() == own) return true;
        return false;
    };
    // The barrel must be listed before the hit; otherwise its absence afterwards would prove
    // nothing.
    ASSERT_TRUE(holds());
    // The machine comes from negative x, the side away from the foundation at x = 0.9.
    machine->transform().SetPosition({-0.6f, 0, 0});
    Run(3 * kFrame);
    EXPECT_FALSE(holds()) << "a fallen barrel no longer blocks the machine";
    EXPECT_FALSE(own->enabled());
    EXPECT_EQ(StateOf(barrel->GetComponent<engine::Animator>()), "Fall");
    EXPECT_EQ(score->damagePoints, 0.0f);
    EXPECT_EQ(guide->exclamations, 0);
}

// The stake's collider goes off with the first break, so the second touch adds no sound. The
// hydrant ignores an untagged part, and a repeated hit leaves its jet running.
TEST_F(HazardLevel, AStakeBreaksOnceAndAHydrantStartsItsJet) {
    engine::SceneObject* stake = Animated("Stake", {"Break"});
    auto* hit = Hazard<game::StakeBreakController>({0, 0, 0}, stake);
    Touch({0, 0, 0});
    Touch({0, 0, 0});
    EXPECT_EQ(Played("Break Stake"), 1);
    EXPECT_FALSE(hit->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(StateOf(stake->GetComponent<engine::Animator>()), "Break");

    auto* hydrant = Hazard<game::FireHydrantController>({5, 0, 0});
    hydrant->water = Effect("Jet");
    Touch({5, 0, 0}, "Untagged");
    EXPECT_FALSE(hydrant->water->isPlaying());
    Touch({5, 0, 0});
    EXPECT_TRUE(hydrant->water->isPlaying());
    Touch({5, 0, 0});
    EXPECT_TRUE(hydrant->water->isPlaying());
    EXPECT_EQ(score->damagePoints, 0.0f) << "stakes and hydrants cost nothing";
}

// The car's material name serves as the probe: sending a car paints it from the controller's list,
// so a name written by hand survives for as long as the car is skipped.
TEST_F(HazardLevel, TrafficSendsIdleCarsAtWholeSecondIntervalsAndSkipsBusyOnes) {
    // A fixed seed makes the intervals and paint choices the same on every run.
    engine::Random::Seed(7);
    engine::Runtime::BeginCreationBatch();
    engine::SceneObject* road = engine::SceneObject::Create("Road");
    game::Car* car = MakeCar(*road, "Lane1", 10.0f);
    auto* traffic = road->AddComponent<game::CarsController>();
    traffic->materials = {"TruckRed", "TruckBlue"};
    traffic->minimumInterval = 1;
    traffic->maximumInterval = 2;
    engine::Runtime::EndCreationBatch();
    // The car was made before the controller existed and nothing here adds it to the list, so the
    // controller must have collected it itself.
    ASSERT_EQ(traffic->cars.size(), 1u);
    Run(kFrame);
    EXPECT_TRUE(car->IsCarReadyToDrive());
    Run(0.5 + kFrame);  // sent at 0.5 s, on its way from the next evaluation
    EXPECT_EQ(StateOf(car->animator()), "Drive") << "the first car leaves half a second in";
    const std::string painted = car->bodyRenderer()->materialName;
    EXPECT_TRUE(painted == "TruckRed" || painted == "TruckBlue") << painted;
    car->bodyRenderer()->materialName = "Mark";
    // With limits 1 and 2 the interval is one second, as the upper limit is never drawn. Several
    // sends therefore fall due in these four seconds, all while the car is busy.
    Run(4.0);
    EXPECT_EQ(car->bodyRenderer()->materialName, "Mark") << "a car on its way is skipped, not repainted";
    Run(7.0);
    EXPECT_NE(car->bodyRenderer()->materialName, "Mark") << "back at the start, it is sent again";

    traffic->StopAllCars();
    EXPECT_FALSE(car->animator()->enabled());
    EXPECT_FALSE(car->IsCarReadyToDrive()) << "a stopped car never counts as waiting";

    // The upper limit is exclusive, so 2 and 5 give 2, 3 or 4. With 300 draws, missing one of the
    // three values is practically impossible.
    traffic->minimumInterval = 2;
    traffic->maximumInterval = 5;
    std::set<int> drawn;
    for (int i = 0; i < 300; ++i) drawn.insert(traffic->NextInterval());
    EXPECT_EQ(drawn, (std::set<int>{2, 3, 4}));
}

}  // namespace hazards_test

namespace hazards_test {

// Distance is taken to the pipe's axis less its radius. The warning has three levels, and the test
// also goes back from Danger to Clear to show that the beacon goes dark again.
TEST_F(HazardLevel, TheBucketsBeaconWarnsCloseToTheWaterMainAndUrgentlyBeforeItTouches) {
    // A main like Dirt2's: a cylinder 0.24 m thick and 4.4 m long, lying along X.
    engine::SceneObject* pipe = engine::SceneObject::Create("Pipe");
    // The quarter turn about Z lays the cylinder's long Y axis along X, one unit below the origin.
    // It then reaches from x = -2.2 to x = 2.2.
    pipe->transform().SetLocalPose({0, -1, 0}, engine::Quaternion::Euler(0, 0, 90));
    pipe->transform().SetLocalScale({0.24f, 2.2f, 0.24f});
    auto* main = pipe->AddComponent<game::BuriedUtility>();
    EXPECT_NEAR(main->DistanceTo({1.0f, 0.0f, 0.0f}), 1.0f - 0.12f, 1e-4f) << "above the pipe";
    // The axis ends at x = 2.2, so the point is 3.2 - 2.2 = 1.0 from it, and the radius comes off
    // here as well: 0.88.
    EXPECT_NEAR(main->DistanceTo({3.2f, -1.0f, 0.0f}), 1.0f - 0.12f, 1e-4f) << "past its end";
    // On the axis the subtraction would give -0.12; the result stops at zero.
    EXPECT_EQ(main->DistanceTo({0.0f, -1.0f, 0.0f}), 0.0f) << "inside it";

    engine::SceneObject* teeth = engine::SceneObject::Create("UtilityWarning");
    engine::SceneObject* beacon = engine::SceneObject::Create("Beacon", &teeth->transform());
    beacon->AddComponent<engine::MeshFilter>()->meshName = "sphere";
    auto* light = beacon->AddComponent<engine::MeshRenderer>();
    // The warning sits on the parent, not on the beacon that it switches on and off.
    auto* warning = teeth->AddComponent<game::UtilityProximityWarning>();
    warning->beacon = beacon;
    struct Case {
        float height;
        game::UtilityWarningLevel level;
    };
    // With the axis at y = -1 and a radius of 0.12, the heights lie 2.38, 0.58, 0.28 and 1.38 from
    // the pipe's surface.
    for (const Case c :
         {Case{1.5f, game::UtilityWarningLevel::Clear}, Case{-0.3f, game::UtilityWarningLevel::Close},
          Case{-0.6f, game::UtilityWarningLevel::Danger}, Case{0.5f, game::UtilityWarningLevel::Clear}}) {
        teeth->transform().SetPosition({0.5f, c.height, 0.0f});
        int litFrames = 0;
        // One second of frames is counted from the first step after the move, so a Clear case
        // demands that the beacon is dark at once.
        for (int frame = 0; frame < 60; ++frame) {
            engine::Runtime::Step(1.0f / 60.0f);
            if (beacon->activeSelf()) ++litFrames;
        }
        EXPECT_EQ(warning->Level(), c.level) << c.height;
        if (c.level == game::UtilityWarningLevel::Clear) {
            EXPECT_EQ(litFrames, 0) << c.height;
            continue;
        }
        // The wide limits of 10 and 50 out of 60 demand real blinking without fixing its rate or
        // phase.
        EXPECT_GT(litFrames, 10) << "it blinks: on";
        EXPECT_LT(litFrames, 50) << "and off";
        EXPECT_EQ(light->material()->color,
                  c.level == game::UtilityWarningLevel::Danger ? warning->dangerColor : warning->closeColor);
    }
}

}  // namespace hazards_test
