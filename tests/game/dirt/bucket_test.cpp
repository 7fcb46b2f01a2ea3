/*
 * Checks how a bucket scoops dirt cells, how its tip angle makes it drop them, and what becomes of
 * the dirt and rocks that fall. The tests build a small scene, move or turn the bucket's parent
 * object, step the runtime and then read the controller's fill, its Drop events, the grid's pile
 * list or the rock counters. Controllers notice a new pose only when a step runs, so the order of
 * posing and stepping matters. Each test shares the one global runtime, which the fixture resets
 * before and after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/dirt/bucket/bucket_dig_and_drop_controller.h"
#include "game/dirt/bucket/rock_dig_and_drop_controller.h"
#include "game/dirt/rocks/rock_controller.h"
#include "game/dirt/trucks/truck_colliders_controller.h"
#include "game/objectives/rock_status_checker.h"
#include "game/shell/audio_manager.h"
#include "tests/support/dirt_site.h"

using namespace dirt_test;
using engine::Vector3;

namespace {

class BucketTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting here as well as in TearDown protects these tests from objects left by others
        // in the same program.
        engine::Runtime::Reset();
        engine::Log::SetEchoToStderr(false);
    }
    void TearDown() override { engine::Runtime::Reset(); }

    // A bucket (the parent whose tip angle counts) carrying the dirt trigger volume: a kinematic
    // body with a box trigger on layer 8, which the drop cast skips.
    game::BucketDigAndDropController* MakeBucket(Vector3 at, Vector3 triggerSize, int maxFill,
                                                 game::GenerateDirtGrid* grid) {
        // The batch is closed only when the trigger, fill limit, grid and ray centre are all set.
        // A new field belongs before EndCreationBatch too.
        engine::Runtime::BeginCreationBatch();
        bucket = engine::SceneObject::Create("Bucket");
        bucket->transform().SetPosition(at);
        // 90 degrees lies outside both dumping windows, so a new bucket is ready to dig.
        bucket->transform().SetEulerAngles({0, 0, 90});
        engine::SceneObject* volume = engine::SceneObject::Create("DirtBucket", &bucket->transform());
        volume->layer = 8;
        // Cancels the parent's 90 degrees (90 - 90 = 0), so triggerSize runs along the world axes
        // while the bucket digs. Once the parent is tipped, the box turns with it.
        volume->transform().SetLocalEulerAngles({0, 0, -90});
        volume->AddComponent<engine::Rigidbody>()->isKinematic = true;
        auto* box = volume->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = triggerSize;
        auto* controller = volume->AddComponent<game::BucketDigAndDropController>();
        controller->maxFill = maxFill;
        // May be null. The controller then has to find the grid in the scene, which the tipping
        // test below checks.
        controller->generateDirtGrid = grid;
        // Drops are cast from the centre of the volume itself, which is why the cast has to skip
        // the volume's layer.
        controller->rayCenter = &volume->transform();
        engine::Runtime::EndCreationBatch();
        return controller;
    }

    // The tipping parent, not the trigger volume, so the tests pose this one. The runtime owns it,
    // and it stays null until a bucket is made.
    engine::SceneObject* bucket = nullptr;
};

TEST_F(BucketTest, DumpingAngleIsStrictlyInsideItsTwoWindows) {
    // The windows are 238 to 360 and 0 to 10 with their ends left out: 238 fails and 239 passes,
    // 9.9 passes and 10 fails. An angle of -30 passes because it wraps to 330, while 0 and 360 are
    // both level and drop nothing.
    struct Case {
        float angle;
        bool drops;
    } cases[] = {{238, false}, {239, true},  {300, true}, {359.9f, true}, {360, false},    {0, false},
                 {5, true},    {9.9f, true}, {10, false}, {90, false},    {237.9f, false}, {-30, true}};
    for (const Case& c : cases)
        EXPECT_EQ(game::BucketDigAndDropController::IsDumpingAngle(c.angle), c.drops) << c.angle;
}

TEST_F(BucketTest, TheBucketsOwnTipAngleSetsIsDrop) {
    auto* controller = MakeBucket({0, 50, 0}, {0.2f, 0.2f, 0.2f}, 4, nullptr);
    engine::Runtime::Step(1.0f / 60);
    EXPECT_FALSE(controller->isDrop);
    // One angle from each window.
    for (float z : {5.0f, 239.0f}) {
        bucket->transform().SetEulerAngles({0, 0, z});
        engine::Runtime::Step(1.0f / 60);
        EXPECT_TRUE(controller->isDrop) << z;
    }
    // The house's swing does not change the tip angle in the arm's plane.
    bucket->transform().SetEulerAngles({0, 137, 120});
    // The tip angle of 120 lies outside both windows, so the flag must also go back to false after
    // having been set.
    engine::Runtime::Step(1.0f / 60);
    EXPECT_FALSE(controller->isDrop);
}

TEST_F(BucketTest, ABucketOfFourTouchingSixCellsScoopsFour) {
    DirtSite site({.xCount = 6, .yCount = 1, .zCount = 1});
    // The midpoint of the first and last cell centres. With centres at 0 and 5 cells it is 2.5,
    // and a box six cells long reaches from -0.5 to 5.5, touching the whole row.
    const Vector3 middle =
        (site.Cell(0, 0, 0)->transform().position() + site.Cell(5, 0, 0)->transform().position()) * 0.5f;
    auto* controller = MakeBucket(middle, {6 * kCell, 0.1f, 0.1f}, 4, site.grid);
    engine::Runtime::RunFrames(3);
    // The fill, the cells marked as dug and the grid's own counter must agree on four. A cell dug
    // beyond the limit would show up in the later counts even if the fill stopped at 4.
    EXPECT_EQ(controller->currentFill, 4);
    EXPECT_TRUE(controller->IsFull());
    EXPECT_FLOAT_EQ(controller->FillLevel(), 1.0f);
    int dug = 0;
    for (const auto& cell : site.grid->Cells()) dug += cell->isDug ? 1 : 0;
    EXPECT_EQ(dug, 4);
    EXPECT_EQ(site.grid->numberOfCubesDestroyed, 4);
}

TEST_F(BucketTest, AtTheDumpingAngleItScoopsNothing) {
    DirtSite site({.xCount = 2, .yCount = 1, .zCount = 1});
    // Built far from the cells, because a new bucket starts at the digging angle and would scoop
    // as soon as a step ran.
    auto* controller = MakeBucket({50, 50, 50}, {2 * kCell, 0.1f, 0.1f}, 4, site.grid);
    bucket->transform().SetEulerAngles({0, 0, 300});
    // isDrop follows the angle only when a step runs, so the bucket must be stepped while tipped
    // before it is moved onto the cell.
    engine::Runtime::Step(1.0f / 60);
    ASSERT_TRUE(controller->isDrop);
    bucket->transform().SetPosition(site.Cell(0, 0, 0)->transform().position());
    // As many frames as the bucket of the previous test needed to fill itself.
    engine::Runtime::RunFrames(3);
    EXPECT_EQ(controller->currentFill, 0);
    EXPECT_FALSE(site.Cell(0, 0, 0)->isDug);
}

TEST_F(BucketTest, OnlyPilesAndGroundCellsOnTheDiggingLayerAreScooped) {
    DirtSite site({.xCount = 1, .yCount = 1, .zCount = 1});
    // Each block meets only one of the two conditions: this one is on layer 9 but is marked
    // "Soil", the next is marked "Dirt" but stays on the layer it was made with.
    engine::SceneObject* soil = MakeGround("Soil", {20, 0, 0}, {0.2f, 0.2f, 0.2f}, "Soil");
    soil->layer = 9;
    engine::SceneObject* offLayer = MakeGround("Stray", {20, 0, 0.5f}, {0.2f, 0.2f, 0.2f}, "Dirt");
    // The box reaches from z -0.25 to 0.75 and so encloses both blocks. A fill of 0 therefore
    // means they were refused, not missed.
    auto* controller = MakeBucket({20, 0, 0.25f}, {1, 1, 1}, 4, site.grid);
    engine::Runtime::RunFrames(3);
    EXPECT_EQ(controller->currentFill, 0);
    (void)offLayer;
}

TEST_F(BucketTest, TippingDropsOneUnitPerStepAndTheGridPilesThem) {
    // The bucket lies along a row of four cells; it exists before the grid, which subscribes to it.
    auto* controller = MakeBucket({-1.5f * kCell, 0, 0}, {4 * kCell, 0.1f, 0.1f}, 4, nullptr);
    // Built after the bucket and given it, while the bucket itself was made without a grid.
    DirtSite site({.xCount = 4, .yCount = 1, .zCount = 1, .bucket = controller});
    // One metre thick around y -0.5, so its top is at 0. It covers x and z from 3 to 7, beneath
    // the place where the bucket is tipped.
    MakeGround("Ground", {5, -0.5f, 5}, {4, 1, 4});
    // A scene whose sound table lacks the bucket's sounds: each one asked for is reported.
    engine::SceneObject::Create("Audio")->AddComponent<game::AudioManager>();
    engine::LogCapture log;
    int events = 0;
    controller->Drop.Subscribe([&](game::BucketDigAndDropController& sender, const game::DropEventArgs& e) {
        EXPECT_EQ(&sender, controller);
        EXPECT_TRUE(e.Hit.collider);
        ++events;
    });
    // Scooping happens here, still at the digging angle and over the cells.
    engine::Runtime::RunFrames(2);
    ASSERT_EQ(controller->currentFill, 4);
    EXPECT_EQ(controller->generateDirtGrid.Get(), site.grid) << "found in the scene";
    // The full bucket is moved first and tipped only after two more frames, so no unit falls back
    // over the site.
    bucket->transform().SetPosition({5, 2, 5});
    engine::Runtime::RunFrames(2);
    bucket->transform().SetEulerAngles({0, 0, 250});
    // One unit per step, a step at most every 0.05 s.
    engine::Runtime::Simulate(0.1f);
    // The bounds are loose because the exact count depends on how the frames fall against the 0.05
    // s wait. Some units must have left and at least one must remain, which rules out dumping
    // everything at once.
    EXPECT_GE(controller->currentFill, 1);
    EXPECT_LE(controller->currentFill, 3);
    // Ample for the rest: three units at 0.05 s each need about 0.15 s.
    engine::Runtime::Simulate(0.5f);
    EXPECT_TRUE(controller->IsEmpty());
    EXPECT_EQ(events, 4);
    // Four cubes on the ground: one where the first unit landed, then beside it.
    ASSERT_EQ(site.grid->pileList.size(), 4u);
    // Half a cube above the ground's top at 0, so each cube lies on the ground and none is stacked
    // on another.
    for (const Vector3& p : site.grid->pileList) EXPECT_NEAR(p.y, kCell * 0.5f, 1e-4f);
    // One dig sound for each cell scooped and one drop sound for each unit let go.
    EXPECT_EQ(log.Count("Sound: Dig Dirt not found!"), 4);
    EXPECT_EQ(log.Count("Sound: Drop Dirt not found!"), 4);
}

TEST_F(BucketTest, DumpingOverNothingWithinNineMetresLosesTheLoad) {
    DirtSite site({.xCount = 4, .yCount = 1, .zCount = 1});
    // The same ground as in the test before, so the height of the bucket is what makes the
    // difference.
    MakeGround("Ground", {5, -0.5f, 5}, {4, 1, 4});
    const Vector3 middle =
        (site.Cell(0, 0, 0)->transform().position() + site.Cell(3, 0, 0)->transform().position()) * 0.5f;
    auto* controller = MakeBucket(middle, {4 * kCell, 0.1f, 0.1f}, 4, site.grid);
    int events = 0;
    controller->Drop.Subscribe([&](game::BucketDigAndDropController&, const game::DropEventArgs&) { ++events; });
    engine::Runtime::RunFrames(2);
    ASSERT_EQ(controller->currentFill, 4);
    // The ground's top is at 0, so it lies 9.5 m below the bucket, out of reach of the 9 m cast.
    bucket->transform().SetPosition({5, 9.5f, 5});
    engine::Runtime::RunFrames(2);
    // Uses the small window from 0 to 10, where the previous test tipped into the large one.
    bucket->transform().SetEulerAngles({0, 0, 5});
    engine::Runtime::Simulate(1.0f);
    // The fill still goes down without a hit, but no event is raised, so nothing reaches the pile.
    EXPECT_TRUE(controller->IsEmpty());
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(site.grid->pileList.empty());
}

TEST_F(BucketTest, DirtLandingInATrucksLoadVolumeIsHiddenButStillCounted) {
    DirtSite site({});
    // 0.4 m thick around y 1.0, so its top is at 1.2.
    MakeGround("Bed", {0, 1.0f, -18}, {2, 0.4f, 2});
    engine::Runtime::BeginCreationBatch();
    engine::SceneObject* load = engine::SceneObject::Create("LoadVolume");
    load->layer = 8;
    // One metre high around 1.7, the volume begins at 1.2, right on the bed, and so holds whatever
    // lands there.
    load->transform().SetPosition({0, 1.7f, -18});
    load->AddComponent<engine::Rigidbody>()->isKinematic = true;
    auto* box = load->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 1, 2};
    load->AddComponent<game::TruckCollidersController>();
    engine::Runtime::EndCreationBatch();
    engine::RaycastHit hit;
    // The mask leaves out layer 8. Otherwise the ray could report the load volume's top at 2.2
    // instead of the bed at 1.2.
    ASSERT_TRUE(engine::Physics::Raycast({0, 5, -18}, {0, -1, 0}, hit, 9.0f, ~engine::LayerMask::Bit(8)));
    // Feeds the hit straight to the grid's placing routine, as a drop would, so no bucket is
    // needed here.
    site.grid->StartRoutine(site.grid->RegenerateBox(game::DropEventArgs{hit}));
    engine::Runtime::RunFrames(3);
    ASSERT_EQ(site.grid->pileList.size(), 1u);
    engine::SceneObject* cube = nullptr;
    // A cube in use is an active one in the pool. With a single pile entry there is one to find.
    for (const auto& c : game::DirtPileObjectPool::instance()->pooledObjects)
        if (c->activeInHierarchy()) cube = c.Get();
    ASSERT_TRUE(cube);
    // The cube is hidden through its renderer and collider while its object stays active. The pool
    // therefore treats it as taken and must not hand it out again, which the last check confirms.
    EXPECT_FALSE(cube->GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_FALSE(cube->GetComponent<engine::Collider>()->enabled());
    EXPECT_NE(game::DirtPileObjectPool::instance()->GetPooledObject(), cube) << "still in use";
}

// Builds on BucketTest for its resets and its bucket pointer. MakeBucket makes a dirt bucket, so
// the rock bucket's test sets up its own.
class RockTest : public BucketTest {
protected:
    engine::SceneObject* MakeRock(Vector3 at) {
        engine::Runtime::BeginCreationBatch();
        engine::SceneObject* rock = engine::SceneObject::Create("Rock");
        rock->transform().SetPosition(at);
        rock->AddComponent<engine::Rigidbody>()->mass = 20;
        // A cube of 0.3 m, so a rock resting on ground whose top is at 0 has its centre at 0.15.
        rock->AddComponent<engine::BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
        rock->AddComponent<game::RockController>();
        engine::Runtime::EndCreationBatch();
        return rock;
    }
};

TEST_F(RockTest, ALandedRockSettlesIntoAGrabbableTriggerAndCountsAsMoved) {
    auto* checker = engine::SceneObject::Create("Checker")->AddComponent<game::RockStatusChecker>();
    MakeGround("Ground", {0, -0.5f, 0}, {10, 1, 10}, "DirtColliderPhysics");
    engine::SceneObject* rock = MakeRock({0, 1.5f, 0});
    engine::Runtime::Simulate(4.0f);
    auto* body = rock->GetComponent<engine::Rigidbody>();
    // The three states belong together: a trigger is not held up by the ground, so without turning
    // gravity off and making the body kinematic the settled rock would sink through it.
    EXPECT_TRUE(rock->GetComponent<engine::Collider>()->isTrigger);
    EXPECT_FALSE(body->useGravity);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_NEAR(rock->transform().position().y, 0.15f, 0.05f);
    EXPECT_EQ(checker->RocksMovedFromOriginalLocation(), 1);
    // At rest it stays where it lies.
    const Vector3 rest = rock->transform().position();
    engine::Runtime::Simulate(1.0f);
    // Compared exactly, because a settled rock must not creep at all.
    EXPECT_EQ(rock->transform().position(), rest);
}

TEST_F(RockTest, ARockThatBouncesCountsOneLanding) {
    // A rock dropped into a planter may touch a wall and then the soil, or bounce on the lawn:
    // each touch reports a collision, but it is still one rock moved.
    auto* checker = engine::SceneObject::Create("Checker")->AddComponent<game::RockStatusChecker>();
    engine::SceneObject* wall = MakeGround("Wall", {0, -0.5f, 3}, {1, 1, 1}, "DirtColliderPhysics");
    engine::SceneObject* ground = MakeGround("Ground", {0, -0.5f, 0}, {10, 1, 10}, "DirtColliderPhysics");
    // The runtime is never stepped in this test, so the rock stays at 5 m and the only collisions
    // are the three passed in below.
    engine::SceneObject* rock = MakeRock({0, 5, 0});
    auto* controller = rock->GetComponent<game::RockController>();
    // Three reports, the wall once and the ground twice, must give one count.
    for (engine::SceneObject* touched : {wall, ground, ground}) {
        engine::Collision collision;
        collision.sceneObject = touched;
        controller->OnCollisionEnter(collision);
    }
    EXPECT_TRUE(controller->Landed());
    EXPECT_EQ(checker->RocksMovedFromOriginalLocation(), 1);
}

TEST_F(RockTest, LandingOnTheDropCheckColliderSettlesWithoutCounting) {
    auto* checker = engine::SceneObject::Create("Checker")->AddComponent<game::RockStatusChecker>();
    // Marked like countable ground but with this special name, so the name alone decides that the
    // rock settles without being counted.
    MakeGround("CheckDropPositionCollider", {0, -0.5f, 0}, {10, 1, 10}, "DirtColliderPhysics");
    engine::SceneObject* rock = MakeRock({0, 1.5f, 0});
    engine::Runtime::Simulate(4.0f);
    EXPECT_TRUE(rock->GetComponent<engine::Collider>()->isTrigger);
    EXPECT_EQ(checker->RocksMovedFromOriginalLocation(), 0);
}

TEST_F(RockTest, OnlyTheSitesGroundCountsALanding) {
    auto* checker = engine::SceneObject::Create("Checker")->AddComponent<game::RockStatusChecker>();
    // Made without the "DirtColliderPhysics" mark. The rock still comes to lie on it, but stays a
    // solid body and is not counted.
    MakeGround("Pavement", {0, -0.5f, 0}, {10, 1, 10});
    engine::SceneObject* rock = MakeRock({0, 1.5f, 0});
    engine::Runtime::Simulate(4.0f);
    EXPECT_FALSE(rock->GetComponent<engine::Collider>()->isTrigger);
    EXPECT_EQ(checker->RocksMovedFromOriginalLocation(), 0);
}

TEST_F(RockTest, ARockFallingIntoATruckVolumeCountsForThatTruck) {
    auto* checker = engine::SceneObject::Create("Checker")->AddComponent<game::RockStatusChecker>();
    MakeGround("Ground", {0, -0.5f, 0}, {10, 1, 10}, "DirtColliderPhysics");
    engine::SceneObject* volume = MakeGround("RockBed", {0, 0.5f, 0}, {2, 1, 2}, "RockTruck");
    // MakeGround gives a solid block. As a trigger it lets the rock fall through, from y 1 down to
    // 0, and only reports the contact.
    volume->GetComponent<engine::BoxCollider>()->isTrigger = true;
    MakeRock({0, 2.5f, 0});
    engine::Runtime::Simulate(3.0f);
    // Both counters are checked, so a rock credited to the wrong truck fails as well.
    EXPECT_EQ(checker->rocksInRockTruck, 1);
    EXPECT_EQ(checker->rocksInDirtTruck, 0);
}

TEST_F(RockTest, TheRockBucketGrabsRocksEvenAtTheDumpingAngleAndDropsThemAgain) {
    // The template serves twice: the rock to be grabbed is a copy of it, and the controller makes
    // the dropped rock from it.
    engine::SceneObject* rockTemplate = engine::CreateTemplate("RockTemplate");
    rockTemplate->tag = "RockGrab";
    rockTemplate->AddComponent<engine::Rigidbody>();
    rockTemplate->AddComponent<engine::BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
    rockTemplate->AddComponent<game::RockController>();

    engine::Runtime::BeginCreationBatch();
    bucket = engine::SceneObject::Create("RockBucketBone");
    bucket->transform().SetPosition({0, 5, 0});
    // Already at a dumping angle when it meets the rock. A dirt bucket would take nothing in this
    // pose.
    bucket->transform().SetEulerAngles({0, 0, 300});
    engine::SceneObject* volume = engine::SceneObject::Create("RockBucket", &bucket->transform());
    volume->layer = 8;
    volume->AddComponent<engine::Rigidbody>()->isKinematic = true;
    auto* box = volume->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {1, 1, 1};
    auto* controller = volume->AddComponent<game::RockDigAndDropController>();
    controller->maxFill = 2;
    controller->rockTemplate = rockTemplate;
    // Dropped rocks start below the bucket's volume, clear of it.
    controller->rayCenter = &engine::SceneObject::Create("DropPoint")->transform();
    // The 1 m volume, turned to 300 degrees, reaches about 0.68 m below its centre, to about 4.32.
    // A rock starting at 3.5 has its top near 3.65, so it is not grabbed again at once.
    controller->rayCenter->SetPosition({0, 3.5f, 0});
    auto* display = engine::SceneObject::Create("RockBucketModel")->AddComponent<game::RockAnimatorController>();
    controller->animatorController = display;
    engine::Runtime::EndCreationBatch();

    // A resting rock (a kinematic trigger) right where the tipped bucket is.
    engine::Runtime::BeginCreationBatch();
    engine::SceneObject* rock = engine::Instantiate(*rockTemplate, Vector3{0, 5, 0}, engine::Quaternion::identity());
    // Gives the copy the state a landed rock settles into, so it hangs still inside the volume
    // instead of falling out.
    rock->GetComponent<engine::Rigidbody>()->isKinematic = true;
    rock->GetComponent<engine::Collider>()->isTrigger = true;
    engine::Runtime::EndCreationBatch();
    // A handle can be tested after its object is destroyed, while the plain pointer must not be
    // used after the frames below.
    const engine::Handle<engine::SceneObject> grabbed = rock;
    engine::Runtime::RunFrames(3);
    EXPECT_TRUE(controller->isDrop);
    EXPECT_FALSE(grabbed) << "grabbed: the rock object goes";

    // Tipped, the load leaves again as a new rock below the bucket.
    engine::Runtime::Simulate(0.3f);
    EXPECT_TRUE(controller->IsEmpty());
    // The display has to be back at its empty position once the load is gone.
    EXPECT_FLOAT_EQ(display->normTime, 0.0f);
    int rocks = 0;
    for (auto* r : engine::FindObjectsOfType<game::RockController>()) {
        ++rocks;
        // A dropped rock may be shifted by up to 0.3 m along z, but not along x.
        EXPECT_NEAR(r->transform().position().x, 0.0f, 1e-3f);
        EXPECT_LE(std::fabs(r->transform().position().z), 0.3f + 1e-3f);
        EXPECT_LT(r->transform().position().y, 3.5f) << "falling";
    }
    // The grabbed rock was destroyed and the template does not count, so the one found is the rock
    // dropped again.
    EXPECT_EQ(rocks, 1);
}

}  // namespace

namespace {

TEST_F(BucketTest, ABucketSwitchedOffDuringADropStepStillDropsWhenBack) {
    auto* controller = MakeBucket({50, 2, 50}, {0.2f, 0.2f, 0.2f}, 4, nullptr);
    MakeGround("Ground", {50, -0.5f, 50}, {4, 1, 4});
    int events = 0;
    controller->Drop.Subscribe([&](game::BucketDigAndDropController&, const game::DropEventArgs&) { ++events; });
    engine::Runtime::Step(1.0f / 60);
    // Filled by hand, since no grid or cells exist here.
    controller->currentFill = 3;
    bucket->transform().SetEulerAngles({0, 0, 300});
    engine::Runtime::Step(1.0f / 60);  // the first step runs and waits
    // The first unit leaves at once, taking the fill from 3 to 2, and the 0.05 s wait begins.
    EXPECT_EQ(events, 1);
    controller->sceneObject().SetActive(false);
    // Longer than that wait, so the bucket is off when the next unit would have been due.
    engine::Runtime::Simulate(0.2f);
    controller->sceneObject().SetActive(true);
    engine::Runtime::Simulate(0.3f);
    // One drop before the switch-off and two after it. If the interrupted step still counted as
    // running, the remaining two units would stay in the bucket for good.
    EXPECT_EQ(events, 3);
    EXPECT_TRUE(controller->IsEmpty());
}

}  // namespace
