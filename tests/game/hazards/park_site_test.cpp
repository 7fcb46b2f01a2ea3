// The park levels as the content folder lays them out: the park's hazards (trees and the swing
// set) where a machine part meets them, and the job areas the levels' checks read.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/io/content.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/prefab_library.h"
#include "game/dirt/grid/dirt_voxel.h"
#include "game/dirt/grid/generate_dirt_grid.h"
#include "game/hazards/swing_hit_controller.h"
#include "game/hazards/tree_hit_controller.h"
#include "game/objectives/bucket_rock_status_checker.h"
#include "game/objectives/rock_status_checker.h"
#include "game/scoring/score_manager.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"

namespace {

// The parameter is the name of the scene to load. The aliases further down reuse this fixture
// under other suite names, so that checks meant for one park run only there.
class ParkSiteTest : public testing_support::HeadlessTestWithParam<const char*> {
protected:
    // The recording device is in place before the scene loads. Its pointer is not kept, since no
    // test here counts sounds.
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_FALSE(dataFolder.path.empty());
        engine::AudioSystem::UseDevice(std::make_unique<engine::RecordingAudioDevice>());
        engine::Content::Install();
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(GetParam()));
        Step();
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        engine::PrefabLibrary::Clear();
    }

    // A machine part (tag Player) put into a volume for one physics step, then taken out again.
    void Touch(const engine::Collider& volume) {
        // The part is completely set up, with tag, layer, position and box, before the batch
        // closes and physics runs.
        engine::Runtime::BeginCreationBatch();
        engine::SceneObject* part = engine::SceneObject::Create("Probe");
        part->tag = "Player";
        part->layer = 8;
        part->transform().SetPosition(volume.bounds().center);
        // A kinematic body with a trigger box overlaps the volume without pushing anything or
        // falling.
        part->AddComponent<engine::Rigidbody>()->isKinematic = true;
        auto* box = part->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {0.2f, 0.2f, 0.2f};
        engine::Runtime::EndCreationBatch();
        engine::Runtime::Simulate(0.1f);
        engine::Destroy(*part);
        // Physics runs once more after the removal, so the volume is empty again and the next
        // Touch counts as a new entry.
        engine::Runtime::Simulate(0.1f);
    }

    testing_support::FreshDataFolder dataFolder;
};

// Damage runs as one total: two tree knocks make 2 x 0.25 = 0.5, two swing hits bring it to 2.5,
// and the third swing touch must leave it there.
TEST_P(ParkSiteTest, ATreeCostsAQuarterPointPerKnockAndTheSwingsTwoPointsThenNoMore) {
    game::ScoreManager* score = game::ScoreManager::instance();
    ASSERT_TRUE(score);
    const auto trees = engine::FindObjectsOfType<game::TreeHitController>();
    ASSERT_GE(trees.size(), 6u) << "a park has trees";
    const auto swings = engine::FindObjectsOfType<game::SwingHitController>();
    ASSERT_EQ(swings.size(), 1u);
    // The machine starts clear of every hazard.
    for (engine::Collider* part : engine::FindObjectsOfType<engine::Collider>()) {
        // Only machine parts matter here. A part that already overlapped a hazard at the start
        // could add points of its own and upset the exact totals below.
        if (!part->CompareTag("Player")) continue;
        for (auto* tree : trees)
            EXPECT_FALSE(part->bounds().Intersects(tree->GetComponent<engine::Collider>()->bounds())) << tree->name();
        EXPECT_FALSE(part->bounds().Intersects(swings[0]->GetComponent<engine::Collider>()->bounds()));
    }

    // Taking the first entry relies on the size checks above, which end the test if a list is too
    // short.
    game::TreeHitController* tree = trees.front();
    EXPECT_TRUE(tree->CompareTag("Tree")) << "the hoe ram's bounds let trees through";
    Touch(*tree->GetComponent<engine::Collider>());
    Touch(*tree->GetComponent<engine::Collider>());
    EXPECT_FLOAT_EQ(score->damagePoints, 0.5f) << "two knocks, a quarter each";
    ASSERT_TRUE(tree->animator);
    EXPECT_TRUE(tree->animator->GetCurrentAnimatorStateInfo(0).IsName("Shake"));

    game::SwingHitController* swing = swings.front();
    engine::Collider* swingVolume = swing->GetComponent<engine::Collider>();
    Touch(*swingVolume);
    EXPECT_TRUE(swing->FirstHit());
    Touch(*swingVolume);
    // The disabled collider is what makes the third touch free of charge.
    EXPECT_FALSE(swingVolume->enabled()) << "two hits and the swings are tangled";
    Touch(*swingVolume);
    EXPECT_FLOAT_EQ(score->damagePoints, 2.5f) << "a point per swing hit, the third touch costs nothing";
    EXPECT_TRUE(swing->animator->GetCurrentAnimatorStateInfo(0).IsName("Tangled"));
}

INSTANTIATE_TEST_SUITE_P(Park, ParkSiteTest, ::testing::Values("Park2", "Park3"));

using ParkJobAreaTest = ParkSiteTest;

// Because the suite has its own name, it is instantiated separately, for Park2 alone. It checks
// the drop zone against the visible sand, so that moving one without the other is noticed.
TEST_P(ParkJobAreaTest, TheSandboxIsTheMoveDirtZoneAndTheHeapLiesOutsideIt) {
    game::GenerateDirtGrid* grid = game::GenerateDirtGrid::instance();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->levelKind, game::DirtJobKind::MoveDirt);
    engine::SceneObject* floor = engine::SceneObject::Find("Site/Sandbox/SandFloor");
    ASSERT_TRUE(floor);
    const engine::Bounds sand = floor->GetComponent<engine::Collider>()->bounds();
    // A load resting on the sand, at its corners and its middle, counts; the zone's x side at
    // 7 belongs to the next plot.
    const float rest = sand.max().y + 0.15f;
    // Nine points are tried, three along x by three along z. The far edges are sampled 0.01 inside
    // because the zone does not include its upper x side.
    for (float x : {sand.min().x, sand.center.x, sand.max().x - 0.01f})
        for (float z : {sand.min().z, sand.center.z, sand.max().z - 0.01f})
            EXPECT_TRUE(grid->dropZone.Contains({x, rest, z})) << x << ", " << z;
    // A point exactly on the side at x = 7 must already be outside.
    EXPECT_FALSE(grid->dropZone.Contains({7.0f, rest, -1.0f}));
    // The heap has to start outside, or dirt would lie in the drop zone before any digging.
    for (const auto& cell : grid->Cells())
        EXPECT_FALSE(grid->dropZone.Contains(cell->transform().position())) << "the heap is not in the sandbox";
}

INSTANTIATE_TEST_SUITE_P(Park2, ParkJobAreaTest, ::testing::Values("Park2"));

using ParkPlanterTest = ParkSiteTest;

// Three counts must agree: the sum of the planters' targets, the total held by the rock checker
// and the rocks actually lying in the scene. One rock too few would make the job impossible to
// finish.
TEST_P(ParkPlanterTest, ThreePlantersShareOutTheRocksOnTheLawn) {
    const auto planters = engine::FindObjectsOfType<game::BucketRockStatusChecker>();
    ASSERT_EQ(planters.size(), 3u);
    // A set drops duplicates, so a size of three proves that no two planters share an ID.
    std::set<std::string> ids;
    int wanted = 0;
    for (auto* planter : planters) {
        ids.insert(planter->bucketID);
        wanted += planter->targetRocks;
        // The tag only has to contain this word, which leaves room for tags that differ from
        // planter to planter.
        EXPECT_NE(planter->sceneObject().tag.find("RockBucket"), std::string::npos);
        EXPECT_TRUE(planter->task) << "each planter is one of the job's objectives";
    }
    EXPECT_EQ(ids.size(), 3u) << "each planter names itself";
    game::RockStatusChecker* rocks = game::RockStatusChecker::instance();
    ASSERT_TRUE(rocks);
    EXPECT_EQ(rocks->totalNumberOfRocks, wanted);
    int lying = 0;
    const engine::Transform& group = engine::SceneObject::Find("Rocks")->transform();
    // Each direct child of the group counts as one rock, so anything else placed under Rocks would
    // upset the total.
    for (int i = 0; i < group.childCount(); ++i) {
        ++lying;
        EXPECT_TRUE(group.GetChild(i)->GetComponent<engine::Collider>()->isTrigger) << "at rest, ready to grab";
    }
    EXPECT_EQ(lying, wanted);
}

INSTANTIATE_TEST_SUITE_P(Park3, ParkPlanterTest, ::testing::Values("Park3"));

}  // namespace
