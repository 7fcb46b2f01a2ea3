#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_filter.h"
#include "game/dirt/dirt_grid_renderer.h"
#include "game/dirt/truck_load_display.h"
#include "tests/support/dirt1_driver.h"

using namespace dirt_test;

namespace {

class Dirt1SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        engine::LogCapture log;
        const bool opened = site.Open();
        for (const engine::LogLine& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
        ASSERT_TRUE(opened);
    }

    Dirt1Driver site;
};

TEST_F(Dirt1SceneTest, TheSiteIsLaidOutForTheTrenchJob) {
    game::GenerateDirtGrid& grid = *site.grid;
    EXPECT_EQ(grid.levelKind, game::DirtJobKind::DigTrench);
    // The truck's bed lies behind the machine, beyond z = -17, its floor above 1.25 m.
    EXPECT_EQ(grid.dropZone.max.z, -17.0f);
    EXPECT_EQ(grid.dropZone.min.y, 1.25f);
    EXPECT_EQ(grid.Cells().size(), static_cast<size_t>(grid.xCount * grid.yCount * grid.zCount));
    EXPECT_EQ(engine::FindObjectsOfType<game::BucketDigAndDropController>().size(), 1u) << "one dirt bucket on the machine";
    EXPECT_EQ(site.bucket->transform().parent()->sceneObject().name, "Bone_Bucket");
    EXPECT_EQ(grid.bucketDigandDropController.Get(), site.bucket) << "the grid handles the machine's bucket";
    EXPECT_EQ(site.bucket->generateDirtGrid.Get(), site.grid);
    EXPECT_EQ(site.bucket->animatorController.Get(), site.rig);
    // The top of the ground is flush with the yard.
    EXPECT_NEAR(grid.GridPointToWorld({0, 0, 0}).y + 0.1524f, 0.0f, 1e-4f);
    // The grid lies in front of the machine, the truck behind it.
    const engine::Vector3 machine = engine::SceneObject::Find("Excavator")->transform().position();
    for (const auto& cell : grid.Cells()) ASSERT_GT(cell->transform().position().z, machine.z + 1.5f);
    // The truck's bed lies entirely at z < -17 with its floor above 1.25 m.
    engine::SceneObject* floor = engine::SceneObject::Find("DumpTruck/BedFloor");
    ASSERT_TRUE(floor);
    const engine::Bounds bed = floor->GetComponent<engine::BoxCollider>()->bounds();
    EXPECT_LT(bed.max().z, -17.0f);
    EXPECT_GT(bed.max().y, 1.25f);
    for (const char* wall : {"DumpTruck/BedSideLeft", "DumpTruck/BedSideRight", "DumpTruck/Headboard", "DumpTruck/Tailgate"})
        EXPECT_LT(engine::SceneObject::Find(wall)->GetComponent<engine::BoxCollider>()->bounds().max().z, -17.0f) << wall;
    // One mesh draws the whole ground.
    auto* renderer = engine::FindObjectOfType<game::DirtGridRenderer>();
    ASSERT_TRUE(renderer);
    EXPECT_GT(renderer->FaceCount(), 0);
    EXPECT_FALSE(site.bucket->isDrop) << "the machine starts with the bucket upright";
}

TEST_F(Dirt1SceneTest, AJoystickPlayerDigsSwingsAndLoadsTheTruck) {
    game::GenerateDirtGrid& grid = *site.grid;
    auto* load = engine::FindObjectOfType<game::TruckLoadDisplay>();
    ASSERT_TRUE(load);
    engine::SceneObject* fill = engine::SceneObject::Find("BucketDirt");
    ASSERT_TRUE(fill);
    const int facesBefore = engine::FindObjectOfType<game::DirtGridRenderer>()->FaceCount();

    site.DigScoop();
    const int scooped = site.bucket->currentFill;
    EXPECT_GT(scooped, 0) << "the bucket came out of the trench with dirt";
    EXPECT_EQ(site.DugCells(), scooped);
    EXPECT_EQ(grid.numberOfCubesDestroyed, scooped);
    EXPECT_NE(engine::FindObjectOfType<game::DirtGridRenderer>()->FaceCount(), facesBefore) << "the ground shows the hole";
    EXPECT_GT(fill->transform().localScale().y, 0.01f) << "the bucket shows its load";

    site.SwingToTruck();
    EXPECT_LE(site.rig->rotate.NormalizedTime(), 0.0f);
    EXPECT_EQ(site.bucket->currentFill, scooped) << "nothing spilled on the way";
    site.Dump();
    EXPECT_TRUE(site.bucket->IsEmpty());
    EXPECT_EQ(site.LoadsInTruck(), scooped) << "every unit landed in the bed";
    EXPECT_EQ(load->loadsInBed, scooped);
    engine::SceneObject* mound = engine::SceneObject::Find("DumpTruck/LoadMound");
    EXPECT_TRUE(mound->activeSelf()) << "the bed shows its load";

    // A second load on top of the first.
    site.SwingToTrench();
    site.DigScoop(0.85f);
    const int second = site.bucket->currentFill;
    EXPECT_GT(second, 0);
    site.SwingToTruck();
    site.Dump();
    EXPECT_EQ(site.LoadsInTruck(), scooped + second);
    engine::Runtime::Simulate(2.0f);
    EXPECT_EQ(grid.numberOfCubesInPile, scooped + second);
}

TEST(DirtContentTest, EveryDirtPrefabBuilds) {
    engine::Log::SetEchoToStderr(false);
    engine::Runtime::Reset();
    engine::PrefabLibrary::SetFolder(engine::Content::PrefabsFolder());
    for (const char* name : {"DirtCellTopsoil", "DirtCellClay", "DirtCellBedrock", "DirtPile", "OriginalPile", "DirtBucket",
                             "DumpTruck", "Rock"}) {
        std::vector<std::string> problems;
        EXPECT_NE(engine::PrefabLibrary::Get(name, &problems), nullptr) << name;
        for (const std::string& p : problems) ADD_FAILURE() << p;
    }
    engine::PrefabLibrary::Clear();
    engine::Runtime::Reset();
}

}  // namespace
