/*
 * Runs the dirt grid on small sites and checks digging, dropping, stacking, backfilling, scooping,
 * job results and the drawn mesh. A test digs cells directly or casts a ray down and hands the hit
 * to the grid's drop routine, which either refills a dug cell or adds an entry to pileList and
 * places a pooled cube there. The runtime is reset around each test, so site, ground and score
 * objects are made inside the test that needs them. Results that follow a wait are read after
 * simulated time has passed. A second fixture covers the developer keys and the pre-placed heap.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "game/dirt/bucket/drop_event_args.h"
#include "game/dirt/grid/dirt_grid_renderer.h"
#include "game/dirt/piles/generate_dirt_pile.h"
#include "game/shell/dev_mode.h"
#include "tests/support/dirt_site.h"

using namespace dirt_test;
using engine::Vector3;

namespace {

class DirtGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        engine::Log::SetEchoToStderr(false);
    }
    void TearDown() override { engine::Runtime::Reset(); }

    // One dropped unit as the bucket sends it: the hit of a straight-down cast from above x, z.
    static void DropAt(game::GenerateDirtGrid& grid, float x, float z, float fromHeight = 5.0f) {
        engine::RaycastHit hit;
        // The ray is 9 long, so from the default height of 5 it reaches y = -4. On a miss
        // ASSERT_TRUE leaves just this helper: no drop starts, the failure is recorded and the
        // calling test runs on.
        ASSERT_TRUE(engine::Physics::Raycast({x, fromHeight, z}, {0, -1, 0}, hit, 9.0f));
        // The routine places or refills before its first wait, which is why callers read pileList
        // and isDug right after this call. The job result comes later and needs simulated time.
        grid.StartRoutine(grid.RegenerateBox(game::DropEventArgs{hit}));
    }
};

// Positions are built from multiples of kCell and carry float rounding, hence a tolerance per
// component.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST_F(DirtGridTest, CellsSitOnTheGridAndWorldToGridPointInvertsIt) {
    DirtSite site({.xCount = 2, .yCount = 3, .zCount = 2});
    ASSERT_EQ(site.grid->Cells().size(), 12u);
    // x grows toward -x, y = 0 is the top layer, z grows toward -z; start marks the bottom corner.
    ExpectNear(site.Cell(1, 0, 1)->transform().position(), {-kCell, 2 * kCell, -kCell});
    // y counts down from the top: with three layers, y = 0 stands (3 - 1 - 0) cells above the
    // start and y = 2 at the start's own height.
    ExpectNear(site.Cell(0, 2, 0)->transform().position(), {0, 0, 0});
    ExpectNear(site.grid->WorldToGridPoint({-kCell, 2 * kCell, -kCell}), {1, 0, 1});
    // Not rounded: a point between cells reads as fractions.
    ExpectNear(site.grid->WorldToGridPoint({-kCell * 0.5f, 0, 0}), {0.5f, 2, 0});
    // Round trip: a cell's position must map back to the indices the cell itself stores.
    for (const auto& handle : site.grid->Cells()) {
        const game::DirtVoxel* c = handle.Get();
        ExpectNear(site.grid->WorldToGridPoint(c->transform().position()),
                   {static_cast<float>(c->x), static_cast<float>(c->y), static_cast<float>(c->z)});
    }
    // Generation order: x fastest, then y, then z.
    EXPECT_EQ(site.grid->Cells()[1]->x, 1);
    // For these counts the list index is x + 2 * (y + 3 * z), so y first steps at index 2 and z at
    // index 6. Backfill breaks ties by this order.
    EXPECT_EQ(site.grid->Cells()[2]->y, 1);
    EXPECT_EQ(site.grid->Cells()[6]->z, 1);
    // Backfill begins at this layer, which starts as the bottom one, yCount - 1.
    EXPECT_EQ(site.grid->lowestLayer, 2);
}

TEST_F(DirtGridTest, GridFollowsAMovedStartAndKeepsBedrockOutOfTheCellList) {
    DirtSite site({.xCount = 2, .yCount = 3, .zCount = 2, .start = {4, -1, 7}, .bedrockFrom = 2});
    ExpectNear(site.Cell(1, 0, 1)->transform().position(), {4 - kCell, -1 + 2 * kCell, 7 - kCell});
    // Layer 2 is bedrock here, so 2 * 2 * 2 = 8 of the 12 cells are left to dig.
    EXPECT_EQ(site.grid->dirtList.size(), 8u);
    game::DirtVoxel* bedrock = site.Cell(0, 2, 0);
    // Digging bedrock must change nothing: the cell stays solid and the destroyed count, on which
    // the end of a job depends, does not move.
    site.Dig(0, 2, 0);
    EXPECT_FALSE(bedrock->isDug);
    EXPECT_TRUE(bedrock->GetComponent<engine::Collider>()->enabled());
    EXPECT_EQ(site.grid->numberOfCubesDestroyed, 0);
}

// The expected values fit floor(value / nearest + fairness) * nearest. For 2.5 that is floor(3.0)
// = 3 and for -2.5 floor(-2.0) = -2, so halves go toward plus infinity, not away from zero. A
// fairness of 0 gives a plain floor: 2.9 becomes 2.
TEST_F(DirtGridTest, UltimateRoundingSnapsToTheNearestMultipleHalvesUp) {
    struct Case {
        float value, nearest, fairness, expected;
    } cases[] = {{5.0f, kCell, 0.5f, 16 * kCell}, {-5.0f, kCell, 0.5f, -16 * kCell}, {0.1524f, kCell, 0.5f, kCell},
                 {0.15f, kCell, 0.5f, 0.0f},      {2.5f, 1.0f, 0.5f, 3.0f},          {-2.5f, 1.0f, 0.5f, -2.0f},
                 {2.9f, 1.0f, 0.0f, 2.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(game::GenerateDirtGrid::UltimateRoundingFunction(c.value, c.nearest, c.fairness), c.expected, 1e-5f)
            << c.value;
}

TEST_F(DirtGridTest, DropsOnOpenGroundMakeACubeThenStackBesideTheCubeTheyHit) {
    DirtSite site({});
    // The slab's top is at y = 0, away from the site at the origin, so the ray meets open ground
    // and not a dirt cell.
    MakeGround("Ground", {5, -0.5f, 5}, {4, 1, 4});
    DropAt(*site.grid, 5.0f, 5.0f);
    ASSERT_EQ(site.grid->pileList.size(), 1u);
    // Snapped to the cell lattice on x and z, raised half a cell above the surface.
    const Vector3 first = site.grid->pileList[0];
    EXPECT_FLOAT_EQ(first.x, 16 * kCell);
    EXPECT_FLOAT_EQ(first.z, 16 * kCell);
    EXPECT_NEAR(first.y, kCell * 0.5f, 1e-5f);
    DropAt(*site.grid, 5.0f, 5.0f);
    // x = 5 is still over the first cube, centred at 16 cells, and not over its new neighbour at
    // 17. Stacking therefore starts from the first cube again, finds the +x place taken and uses
    // -x.
    DropAt(*site.grid, 5.0f, 5.0f);
    ASSERT_EQ(site.grid->pileList.size(), 3u);
    EXPECT_EQ(site.grid->pileList[1], first + Vector3(kCell, 0, 0));
    EXPECT_EQ(site.grid->pileList[2], first + Vector3(-kCell, 0, 0));
    // The cubes are placed where the list says, active and solid.
    int active = 0;
    // Idle copies stay in pooledObjects but are inactive, so the active ones are the placed cubes.
    for (const auto& cube : game::DirtPileObjectPool::instance()->pooledObjects)
        if (cube->activeInHierarchy()) ++active;
    EXPECT_EQ(active, 3);
    engine::Runtime::Simulate(1.0f);
    EXPECT_EQ(site.grid->numberOfCubesInPile, 3);
}

TEST_F(DirtGridTest, StackingTriesSidesThenCornersThenGoesHalfACellUp) {
    DirtSite site({});
    const Vector3 p{1, 2, 3};
    const Vector3 order[] = {{kCell, 0, 0},     {-kCell, 0, 0},     {0, 0, kCell},      {0, 0, -kCell},
                             {kCell, 0, kCell}, {kCell, 0, -kCell}, {-kCell, 0, kCell}, {-kCell, 0, -kCell}};
    for (const Vector3& offset : order) {
        // StackPosition proposes a place without recording it; the push below is what moves the
        // next call on to the following offset.
        const Vector3 next = site.grid->StackPosition(p);
        EXPECT_EQ(next, p + offset);
        site.grid->pileList.push_back(next);
    }
    // With all eight neighbours listed, the answer is straight above p, by half a cell and not a
    // whole one.
    EXPECT_EQ(site.grid->StackPosition(p), p + Vector3(0, kCell * 0.5f, 0));
    // Only exact matches count as taken.
    site.grid->pileList = {p + Vector3(kCell + 1e-4f, 0, 0)};
    // An entry 1e-4 off does not block the place, so whoever fills pileList must store the very
    // value StackPosition returned.
    EXPECT_EQ(site.grid->StackPosition(p), p + Vector3(kCell, 0, 0));
}

TEST_F(DirtGridTest, BackfillRefillsTheTrenchFromTheBottomLayerUp) {
    DirtSite site({.xCount = 3, .yCount = 3, .zCount = 3});
    // Two dug columns at opposite corners, each two cells deep; layer 2 stays whole.
    site.Dig(0, 0, 0);
    site.Dig(2, 0, 2);
    site.Dig(0, 1, 0);
    site.Dig(2, 1, 2);
    EXPECT_EQ(site.grid->numberOfCubesDestroyed, 4);
    const game::DirtVoxel& hit = *site.Cell(2, 2, 1);  // a cell the load landed on

    // The bottom layer is intact: the first load only moves the refilled layer up.
    site.grid->BackFill(hit);
    // A load that moves the layer up is used up by that and refills nothing, so the count stays at
    // 4.
    EXPECT_EQ(site.grid->lowestLayer, 1);
    EXPECT_EQ(site.grid->numberOfCubesDestroyed, 4);
    // Then the dug cell of layer 1 nearest to the hit (grid distance |dx| + |dz|).
    site.grid->BackFill(hit);
    // From the hit at x = 2, z = 1, cell (2, 1, 2) is 0 + 1 = 1 away and cell (0, 1, 0) is 2 + 1 =
    // 3 away.
    EXPECT_FALSE(site.Cell(2, 1, 2)->isDug);
    EXPECT_TRUE(site.Cell(0, 1, 0)->isDug);
    EXPECT_EQ(site.grid->numberOfCubesDestroyed, 3);
    site.grid->BackFill(hit);
    EXPECT_FALSE(site.Cell(0, 1, 0)->isDug);
    site.grid->BackFill(hit);  // layer 1 full: move up
    EXPECT_EQ(site.grid->lowestLayer, 0);
    // Equal distances go to the earlier cell in the list.
    site.grid->BackFill(*site.Cell(1, 0, 1));
    // Both corners are 1 + 1 = 2 away from (1, 0, 1), and (0, 0, 0) was generated first.
    EXPECT_FALSE(site.Cell(0, 0, 0)->isDug);
    EXPECT_TRUE(site.Cell(2, 0, 2)->isDug);
    // Three loads for one open cell: the first fills it, the second moves lowestLayer to -1, and
    // the third finds no layer left and changes nothing.
    site.grid->BackFill(hit);
    site.grid->BackFill(hit);
    site.grid->BackFill(hit);
    EXPECT_EQ(site.grid->lowestLayer, -1);
    EXPECT_EQ(site.grid->numberOfCubesDestroyed, 0);
    EXPECT_TRUE(site.grid->pileList.empty());
}

TEST_F(DirtGridTest, ADropOnTheGroundItselfBackfillsInsteadOfPiling) {
    DirtSite site({.xCount = 3, .yCount = 2, .zCount = 3});
    site.Dig(1, 0, 1);
    site.Dig(1, 1, 1);
    const Vector3 above = site.Cell(0, 0, 1)->transform().position();
    // Hitting a dirt cell is what sends the load to backfill. The bottom layer has a hole, so the
    // first drop fills (1, 1, 1) at once; the second just moves up to layer 0, which is why (1, 0,
    // 1) is still open below.
    DropAt(*site.grid, above.x, above.z);  // lands on the top of cell (0, 0, 1)
    DropAt(*site.grid, above.x, above.z);
    EXPECT_FALSE(site.Cell(1, 1, 1)->isDug);
    EXPECT_TRUE(site.grid->pileList.empty());
    // A dug cell is neither solid nor drawn; a refilled one is both again.
    EXPECT_FALSE(site.Cell(1, 0, 1)->GetComponent<engine::Collider>()->enabled());
    EXPECT_TRUE(site.Cell(1, 1, 1)->GetComponent<engine::Collider>()->enabled());
}

TEST_F(DirtGridTest, ABackfillJobStartsWithItsTopTwoLayersDug) {
    DirtSite site({.xCount = 2, .yCount = 3, .zCount = 2, .bedrockFrom = 2, .backFill = true});
    for (const auto& handle : site.grid->Cells()) EXPECT_EQ(handle->isDug, handle->y <= 1);
    // Not counted until the first recount.
    EXPECT_EQ(site.grid->numberOfCubesDestroyed, 0);
    // The recount goes by the cells' state: two dug layers of 2 * 2 cells give 8.
    site.grid->UpdateScore();
    EXPECT_EQ(site.grid->numberOfCubesDestroyed, 8);
}

TEST_F(DirtGridTest, ScoopingAPreplacedHeapCubeCountsItAndLeavesThePileList) {
    DirtSite site({});
    MakeGround("Ground", {5, -0.5f, 5}, {4, 1, 4});
    DropAt(*site.grid, 5.0f, 5.0f);
    // The pool hands out an inactive copy; placing and activating it is the caller's part.
    engine::SceneObject* marked = game::OriginalPileObjectPool::instance()->GetPooledObject();
    marked->transform().SetPosition({5, 0.1524f, 5});
    marked->SetActive(true);
    site.grid->DestroyPile(*marked->GetComponent<engine::Collider>());
    // The heap cube was never in pileList, so the entry made by the drop must survive this scoop.
    EXPECT_EQ(site.grid->originalPilesDestroyed, 1);
    EXPECT_EQ(site.grid->pileList.size(), 1u);
    EXPECT_FALSE(marked->activeSelf());
    // A plain cube leaves the list (first equal entry) and goes back to its pool.
    engine::SceneObject* plain = nullptr;
    // One drop was made, so a single copy is active and it does not matter that the loop keeps the
    // last match.
    for (const auto& cube : game::DirtPileObjectPool::instance()->pooledObjects)
        if (cube->activeInHierarchy()) plain = cube.Get();
    site.grid->DestroyPile(*plain->GetComponent<engine::Collider>());
    EXPECT_TRUE(site.grid->pileList.empty());
    // Getting the same object again shows that scooping frees a cube for reuse and does not
    // destroy it.
    EXPECT_EQ(game::DirtPileObjectPool::instance()->GetPooledObject(), plain);
}

// Two conditions must meet: as many dug cells as totalNumberOfCubes, and then a drop. The result
// follows after effect and wait, 0.5 s + 1 s = 1.5 s, so there is none at 1.4 s and one at 1.6 s.
TEST_F(DirtGridTest, AJobWithoutAKindEndsOnTheFirstDropAfterEnoughDigging) {
    DirtSite site({.xCount = 2, .yCount = 1, .zCount = 1, .totalNumberOfCubes = 2});
    auto* score = engine::SceneObject::Create("Score")->AddComponent<RecordingJobResult>();
    auto* effect = engine::SceneObject::Create("DirtEffect")->AddComponent<engine::ParticleSystem>();
    effect->main.duration = 0.5f;
    effect->main.loop = false;
    site.grid->dirtParticles = effect;
    MakeGround("Ground", {5, -0.5f, 5}, {4, 1, 4});

    site.Dig(0, 0, 0);
    site.Dig(1, 0, 0);
    EXPECT_EQ(site.grid->numberOfCubesDestroyed, 2);
    engine::Runtime::Simulate(3.0f);
    EXPECT_TRUE(score->results.empty()) << "digging alone never ends the job";

    DropAt(*site.grid, 5.0f, 5.0f);
    EXPECT_TRUE(effect->isPlaying());
    engine::Runtime::Simulate(1.4f);  // the effect's 0.5 s, then most of the 1 s wait
    EXPECT_TRUE(score->results.empty());
    engine::Runtime::Simulate(0.2f);
    ASSERT_EQ(score->results.size(), 1u);
    EXPECT_FALSE(score->results[0]) << "the one cube lies on the ground, not above the truck height";
    // This flag latches the result: a further drop reports nothing more, even after another 3 s.
    EXPECT_TRUE(site.grid->scoreCalculated);
    DropAt(*site.grid, 5.0f, 5.0f);
    engine::Runtime::Simulate(3.0f);
    EXPECT_EQ(score->results.size(), 1u);
}

TEST_F(DirtGridTest, WithoutAScoreManagerNoCompletionTestRuns) {
    // No score object is created, which is the condition under test.
    DirtSite site({.xCount = 1, .yCount = 1, .zCount = 1, .totalNumberOfCubes = 1});
    site.grid->levelKind = game::DirtJobKind::DigTrench;
    MakeGround("Ground", {5, -0.5f, 5}, {4, 1, 4});
    DropAt(*site.grid, 5.0f, 5.0f);
    engine::Runtime::Simulate(3.0f);
    EXPECT_FALSE(site.grid->scoreCalculated);
}

TEST_F(DirtGridTest, TheDigTrenchCheckCountsCubesBehindTheMachineAboveTheBed) {
    DirtSite site({.xCount = 1, .yCount = 1, .zCount = 1, .totalNumberOfCubes = 5});
    site.grid->levelKind = game::DirtJobKind::DigTrench;
    site.grid->dropZone = DigTrenchTruckBed();
    auto* score = engine::SceneObject::Create("Score")->AddComponent<RecordingJobResult>();
    engine::LogCapture log;
    // Four of these count; the last, at y = 1.25, lies lower than the rest. Passing takes more
    // than four fifths of totalNumberOfCubes, here more than 4.
    site.grid->pileList = {{0, 1.4f, -17.2f}, {0, 1.4f, -18}, {1, 1.6f, -18}, {0, 1.4f, -19}, {0, 1.25f, -18}};
    site.grid->CheckJob();
    EXPECT_TRUE(log.Contains("Number of cubes in truck: 4"));
    // z = -16.9 is not far enough back, so the count stays at 4 and the check fails again. The
    // cube at -17.5 then makes it 5.
    site.grid->pileList.push_back({0, 1.4f, -16.9f});
    site.grid->CheckJob();
    // Called directly, CheckJob reports on each call, unlike the drop path, which stops after one
    // result.
    ASSERT_EQ(score->results.size(), 2u);
    EXPECT_FALSE(score->results[0]) << "4 of 5 is not above four fifths";
    EXPECT_FALSE(score->results[1]);
    site.grid->pileList.push_back({0, 1.4f, -17.5f});
    site.grid->CheckJob();
    EXPECT_TRUE(score->results[2]);
}

TEST_F(DirtGridTest, TheGroundIsOneMeshOfExposedFacesThatFollowsDigging) {
    DirtSite site({.xCount = 3, .yCount = 3, .zCount = 3});
    site.gridObject->AddComponent<engine::MeshFilter>();
    site.gridObject->AddComponent<engine::MeshRenderer>();
    auto* renderer = site.gridObject->AddComponent<game::DirtGridRenderer>();
    engine::Runtime::Step(1.0f / 60);
    // Faces between two solid cells are left out, so a 3 by 3 by 3 block shows 6 sides of 9 faces.
    EXPECT_EQ(renderer->FaceCount(), 6 * 9);
    const auto mesh = site.gridObject->GetComponent<engine::MeshFilter>()->sharedMesh();
    ASSERT_TRUE(mesh);
    // A rebuild changes this same mesh object and raises its version, so the pointer stays good
    // for the checks below.
    const uint64_t version = mesh->Version();
    // Digging the top centre cell opens a pit: the top face goes, five inner faces appear.
    site.Dig(1, 0, 1);
    engine::Runtime::Step(1.0f / 60);
    EXPECT_EQ(renderer->FaceCount(), 6 * 9 - 1 + 5);
    EXPECT_GT(mesh->Version(), version);
    // The mesh covers the cells where they are.
    const Vector3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
    // Cell centres run from -2 * kCell to 0 on x and from 0 to 2 * kCell on y; half a cell is
    // added at both ends.
    EXPECT_NEAR(lo.x, -2.5f * kCell, 1e-4f);
    EXPECT_NEAR(hi.x, 0.5f * kCell, 1e-4f);
    EXPECT_NEAR(lo.y, -0.5f * kCell, 1e-4f);
    EXPECT_NEAR(hi.y, 2.5f * kCell, 1e-4f);
    // Three loads for one hole: two move lowestLayer from 2 to 0, and the third fills the cell.
    site.grid->BackFill(*site.Cell(1, 0, 1));
    site.grid->BackFill(*site.Cell(1, 0, 1));
    site.grid->BackFill(*site.Cell(1, 0, 1));
    engine::Runtime::Step(1.0f / 60);
    EXPECT_EQ(renderer->FaceCount(), 6 * 9);
}

}  // namespace

namespace {

class DirtDevKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        engine::Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        // The flag is static, so leaving it set would keep the developer keys on for later tests.
        game::DevMode::enabled = false;
        engine::Runtime::Reset();
    }
    // A press takes two frames, down and then up. Without the release, the second C below would
    // not count as a new press.
    static void Press(engine::KeyCode key) {
        engine::Input::QueueKey(key, true);
        engine::Runtime::Step(1.0f / 60);
        engine::Input::QueueKey(key, false);
        engine::Runtime::Step(1.0f / 60);
    }
};

TEST_F(DirtDevKeysTest, WAndCFinishTheJobOnlyInDeveloperMode) {
    DirtSite site({.xCount = 1, .yCount = 1, .zCount = 1, .totalNumberOfCubes = 1});
    auto* score = engine::SceneObject::Create("Score")->AddComponent<RecordingJobResult>();
    Press(engine::KeyCode::W);
    Press(engine::KeyCode::C);
    EXPECT_TRUE(score->results.empty()) << "a player's keyboard is no cheat";
    game::DevMode::enabled = true;
    // W reports success while pileList is empty, so it does not depend on a count, whereas C runs
    // the check and can fail.
    Press(engine::KeyCode::W);
    site.grid->pileList = {{0, 2, 0}};
    Press(engine::KeyCode::C);  // the general check: the one cube lies above the truck height
    site.grid->pileList = {{0, 1, 0}};
    Press(engine::KeyCode::C);
    ASSERT_EQ(score->results.size(), 3u);
    EXPECT_TRUE(score->results[0]);
    EXPECT_TRUE(score->results[1]);
    EXPECT_FALSE(score->results[2]);
}

TEST_F(DirtDevKeysTest, APreplacedHeapGrowsFromItsStartTowardPlusXUpAndPlusZ) {
    DirtSite site({.xCount = 1, .yCount = 1, .zCount = 1, .pileCubes = 4});
    engine::Runtime::BeginCreationBatch();
    engine::SceneObject* heapObject = engine::SceneObject::Create("Heap");
    engine::SceneObject* start = engine::SceneObject::Create("HeapStart", &heapObject->transform());
    start->transform().SetPosition({3, 0.1524f, 3});
    auto* heap = heapObject->AddComponent<game::GenerateDirtPile>();
    heap->start = &start->transform();
    // Start and counts are set before the batch ends and the first step runs, because the heap is
    // built from them.
    heap->xCount = 2;
    heap->yCount = 2;
    heap->zCount = 3;
    engine::Runtime::EndCreationBatch();
    engine::Runtime::Step(1.0f / 60);
    std::vector<Vector3> placed;
    for (const auto& cube : game::DirtPileObjectPool::instance()->pooledObjects)
        if (cube->activeInHierarchy()) placed.push_back(cube->transform().position());
    ASSERT_EQ(placed.size(), 12u) << "the pile pool grew past its four copies";
    // z fastest, then x, then y.
    ExpectNear(placed[0], {3, 0.1524f, 3});
    // The index is z + 3 * (x + 2 * y): 3 steps x, 6 steps y, and 11 = 2 + 3 * (1 + 2) is the far
    // corner.
    ExpectNear(placed[1], {3, 0.1524f, 3 + kCell});
    ExpectNear(placed[3], {3 + kCell, 0.1524f, 3});
    ExpectNear(placed[6], {3, 0.1524f + kCell, 3});
    ExpectNear(placed[11], {3 + kCell, 0.1524f + kCell, 3 + 2 * kCell});
    EXPECT_TRUE(site.grid->pileList.empty()) << "a pre-placed heap is not in the pile list";
}

}  // namespace
