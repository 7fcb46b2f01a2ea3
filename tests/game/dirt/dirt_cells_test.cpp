/*
 * Checks the dirt rules on small grids built from a few options: which cells are marked for
 * digging, how digs and fills move the counts, when a dig bursts the pipe and when the job passes.
 * Further tests cover the pools that supply cells and piles, which treat an inactive copy as free.
 * The runtime is shared between tests, so the fixture resets it before and after each one.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"
#include "game/dirt/grid/set_dirt_vox_diggable_states.h"
#include "game/shell/audio_manager.h"
#include "tests/support/dirt_site.h"

using namespace dirt_test;

namespace {

class DirtCellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        engine::Log::SetEchoToStderr(false);
    }
    void TearDown() override { engine::Runtime::Reset(); }
};

// A trench over z 1..2 of a 2 x 5 x 4 grid, three layers deep unless set otherwise.
SiteOptions Trench(int maxY = 2) {
    // Both ranges include their ends: z 1 to 2 is two slices and maxY 2 is layers 0, 1 and 2. That
    // marks 12 cells, while the job's total is 10.
    return {.xCount = 2,
            .yCount = 5,
            .zCount = 4,
            .withRules = true,
            .minZ = 1,
            .maxZ = 2,
            .maxY = maxY,
            .totalCorrectDug = 10,
            .maxIncorrectDugAllowed = 1};
}

TEST_F(DirtCellsTest, GenerationMarksTheTrenchWithoutCountingIt) {
    DirtSite site(Trench());
    int marked = 0;
    for (const auto& handle : site.grid->Cells()) {
        EXPECT_EQ(handle->setDirtVoxDiggableStates.Get(), site.rules);
        // x is left out because the trench runs the full width of the grid.
        const bool inside = handle->y <= 2 && handle->z >= 1 && handle->z <= 2;
        EXPECT_EQ(handle->shouldBeDug, inside) << handle->x << "," << handle->y << "," << handle->z;
        if (handle->shouldBeDug) ++marked;
    }
    // Two across, three layers, two slices: 12 cells.
    EXPECT_EQ(marked, 2 * 3 * 2);
    EXPECT_EQ(site.rules->correctDug, 0);
    EXPECT_EQ(site.rules->incorrectDug, 0);
}

TEST_F(DirtCellsTest, DigsAndFillsCountBothWays) {
    DirtSite site(Trench());
    site.Dig(0, 2, 1);  // the trench's deepest layer
    EXPECT_EQ(site.rules->correctDug, 1);
    site.Dig(0, 0, 0);  // outside the z range
    site.Dig(1, 4, 3);  // outside the z range, deep: no pipe there
    EXPECT_EQ(site.rules->incorrectDug, 2);
    // Filling a marked cell takes its dig back, so the correct count goes from 1 to 0.
    site.Cell(0, 2, 1)->Fill();
    EXPECT_EQ(site.rules->correctDug, 0);
    EXPECT_FALSE(site.Cell(0, 2, 1)->isDug);
}

TEST_F(DirtCellsTest, DiggingAtLayerThreeOverThePipeBurstsIt) {
    // With maxY 2 the cell at layer 3 lies below the trench; with 3 or 4 it is marked for digging.
    // The pipe bursts in each case, so the burst depth does not follow maxY.
    for (int maxY : {2, 3, 4}) {
        // The fixture resets only once per test, so each pass must clear the objects of the one
        // before.
        engine::Runtime::Reset();
        auto* fail = engine::SceneObject::Create("Fail")->AddComponent<RecordingJobResult>();
        auto* water = engine::SceneObject::Create("Water")->AddComponent<engine::ParticleSystem>();
        // With this off, the later isPlaying check shows that the dig started the water.
        water->main.playOnAwake = false;
        // This manager is given no sounds, so a request for the spray shows up as the not-found
        // message counted below.
        engine::SceneObject::Create("Audio")->AddComponent<game::AudioManager>();
        DirtSite site(Trench(maxY));
        site.rules->waterParticleSystem = water;
        engine::LogCapture log;
        site.Dig(1, 2, 2);
        EXPECT_EQ(fail->WaterFails(), 0);
        site.Dig(1, 3, 2);
        EXPECT_EQ(log.Count("Sound: WaterSpray not found!"), 1) << "the spray is asked for";
        EXPECT_EQ(fail->WaterFails(), 1) << "maxY " << maxY;
        EXPECT_TRUE(water->isPlaying());
        const engine::Vector3 at = site.Cell(1, 3, 2)->transform().position();
        EXPECT_EQ(water->transform().position(), at);
    }
}

TEST_F(DirtCellsTest, DiggingDoneCorrectlyNeedsNineTenthsAndFewStrayCells) {
    // With a total of 10, nine correct cells and one stray are the exact limits. 9/1 passes, 9/2
    // has one stray too many, and 8/0 falls short even with no strays.
    struct Case {
        int correct, incorrect;
        bool expected;
    } cases[] = {{9, 1, true}, {9, 2, false}, {8, 0, false}, {10, 0, true}};
    DirtSite site(Trench());
    for (const Case& c : cases) {
        site.rules->correctDug = c.correct;
        site.rules->incorrectDug = c.incorrect;
        EXPECT_EQ(site.rules->DiggingDoneCorrectly(), c.expected) << c.correct << " / " << c.incorrect;
    }
}

TEST_F(DirtCellsTest, PoolsHandOutFreeCopiesAndGrowWhenAllowed) {
    engine::Runtime::BeginCreationBatch();
    engine::SceneObject* pools = engine::SceneObject::Create("Pools");
    auto* piles = pools->AddComponent<game::DirtPileObjectPool>();
    // Set inside the batch, so the template is in place before the pool's copies are checked.
    piles->pooledObject = MakePileTemplate("Pile", false);
    engine::Runtime::EndCreationBatch();
    ASSERT_EQ(piles->pooledObjects.size(), 800u);
    for (const auto& copy : piles->pooledObjects) EXPECT_FALSE(copy->activeSelf());
    for (int i = 0; i < 800; ++i) {
        engine::SceneObject* cube = piles->GetPooledObject();
        ASSERT_TRUE(cube);
        EXPECT_EQ(cube, piles->pooledObjects[static_cast<size_t>(i)].Get()) << "first free copy in list order";
        // Asking for a copy does not reserve it. Until it is made active, the next request would
        // return the same one.
        cube->SetActive(true);
    }
    engine::SceneObject* grown = piles->GetPooledObject();
    ASSERT_TRUE(grown) << "the 801st request grows the pool";
    EXPECT_EQ(piles->pooledObjects.size(), 801u);
    EXPECT_FALSE(grown->activeSelf());
    // Takes the last free copy, so with growth off the next request has nothing to return.
    grown->SetActive(true);
    piles->willGrow = false;
    EXPECT_EQ(piles->GetPooledObject(), nullptr);
    // Switching a copy off is all it takes to give it back to the pool.
    piles->pooledObjects[5]->SetActive(false);
    EXPECT_EQ(piles->GetPooledObject(), piles->pooledObjects[5].Get());
}

TEST_F(DirtCellsTest, TheCubePoolKeepsOneListPerLayerTemplate) {
    DirtSite site({.xCount = 2, .yCount = 2, .zCount = 2, .cellsPerLayer = 3});
    auto* pool = game::DirtCubesObjectPool::instance();
    ASSERT_EQ(pool->cubes.size(), 2u);
    // Each layer needed four cells from three copies: it grew by one.
    EXPECT_EQ(pool->cubes[0].size(), 4u);
    EXPECT_EQ(pool->GetPooledObject(2), nullptr) << "no template for layer 2";
    EXPECT_EQ(pool->GetPooledObject(-1), nullptr);
    // The grid's four cells use all of layer 0's copies, so without growth the request comes back
    // empty.
    pool->willGrow = false;
    EXPECT_EQ(pool->GetPooledObject(0), nullptr);
    // Cells come from their own layer's template.
    EXPECT_EQ(site.Cell(0, 1, 0)->sceneObject().name, "Cell1");
}

TEST_F(DirtCellsTest, ASecondPoolOrGridRemovesItself) {
    DirtSite site({.xCount = 1, .yCount = 1, .zCount = 1});
    // A handle tests false once its object is destroyed, whereas a raw pointer would be left
    // dangling.
    const engine::Handle<engine::SceneObject> extra = engine::SceneObject::Create("Extra");
    extra->AddComponent<game::DirtPileObjectPool>();
    // The check waits for one frame, by which time the extra object must be gone.
    engine::Runtime::Step(1.0f / 60);
    EXPECT_FALSE(extra);
    EXPECT_EQ(game::DirtPileObjectPool::instance()->sceneObject().name, "Pools");
}

}  // namespace
