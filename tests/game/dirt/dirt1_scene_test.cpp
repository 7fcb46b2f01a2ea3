/*
 * Plays the trench-digging scene through a scripted driver and checks it from several sides: the
 * layout, the amount of dirt as it passes from trench to bucket to truck, the camera's view, the
 * shake after damage and the engine sound. The fixture opens the scene before each of its tests.
 * The driver's steps then depend on order: a scoop fills the bucket, a swing carries it over the
 * truck, and only then can a dump land in the bed. The last test stands apart and builds prefabs
 * by name without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "game/dirt/grid/dirt_grid_renderer.h"
#include "game/dirt/trucks/truck_load_display.h"
#include "game/excavator/machine_engine_sound.h"
#include "game/excavator/orbit_camera.h"
#include "game/scoring/score_manager.h"
#include "game/shell/audio_manager.h"
#include "tests/support/dirt1_driver.h"

using namespace dirt_test;

namespace {

class Dirt1SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        // Declared before the scene opens, so that it gathers what opening logs. It ends with
        // SetUp, so errors logged later in a test are not checked here.
        engine::LogCapture log;
        const bool opened = site.Open();
        // Runs before the assertion on opened, so a scene that fails to open still reports its
        // error lines.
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
    EXPECT_EQ(engine::FindObjectsOfType<game::BucketDigAndDropController>().size(), 1u)
        << "one dirt bucket on the machine";
    EXPECT_EQ(site.bucket->transform().parent()->sceneObject().name, "Bone_Bucket");
    // The link is checked from both ends, grid to bucket and bucket to grid, since each side keeps
    // its own reference.
    EXPECT_EQ(grid.bucketDigandDropController.Get(), site.bucket) << "the grid handles the machine's bucket";
    EXPECT_EQ(site.bucket->generateDirtGrid.Get(), site.grid);
    EXPECT_EQ(site.bucket->animatorController.Get(), site.rig);
    // The top of the ground is flush with the yard.
    EXPECT_NEAR(grid.GridPointToWorld({0, 0, 0}).y + 0.1524f, 0.0f, 1e-4f);
    // The grid lies in front of the machine, the truck behind it.
    const engine::Vector3 machine = engine::SceneObject::Find("Excavator")->transform().position();
    // An assertion rather than an expectation, so a misplaced grid stops at its first cell and
    // does not report every one.
    for (const auto& cell : grid.Cells()) ASSERT_GT(cell->transform().position().z, machine.z + 1.5f);
    // The truck's bed lies entirely at z < -17 with its floor above 1.25 m.
    engine::SceneObject* floor = engine::SceneObject::Find("DumpTruck/BedFloor");
    ASSERT_TRUE(floor);
    const engine::Bounds bed = floor->GetComponent<engine::BoxCollider>()->bounds();
    // The largest z is the box's nearest edge to the machine, so if that lies beyond -17 the whole
    // box does.
    EXPECT_LT(bed.max().z, -17.0f);
    EXPECT_GT(bed.max().y, 1.25f);
    for (const char* wall :
         {"DumpTruck/BedSideLeft", "DumpTruck/BedSideRight", "DumpTruck/Headboard", "DumpTruck/Tailgate"})
        EXPECT_LT(engine::SceneObject::Find(wall)->GetComponent<engine::BoxCollider>()->bounds().max().z, -17.0f)
            << wall;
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
    // Kept for comparison only: the later check asks that the count differs after digging, not
    // that it rises or falls.
    const int facesBefore = engine::FindObjectOfType<game::DirtGridRenderer>()->FaceCount();

    site.DigScoop();
    // The amount is read from the bucket, not fixed in the test. The later checks then compare
    // cells dug, cubes destroyed and units in the truck with this one number, so dirt may be
    // neither lost nor made.
    const int scooped = site.bucket->currentFill;
    EXPECT_GT(scooped, 0) << "the bucket came out of the trench with dirt";
    EXPECT_EQ(site.DugCells(), scooped);
    EXPECT_EQ(grid.numberOfCubesDestroyed, scooped);
    EXPECT_NE(engine::FindObjectOfType<game::DirtGridRenderer>()->FaceCount(), facesBefore)
        << "the ground shows the hole";
    EXPECT_GT(fill->transform().localScale().y, 0.01f) << "the bucket shows its load";

    site.SwingToTruck();
    EXPECT_LE(site.rig->rotate.NormalizedTime(), 0.0f);
    // Checked before the dump, so that a loss during the swing can be told from a loss during the
    // fall.
    EXPECT_EQ(site.bucket->currentFill, scooped) << "nothing spilled on the way";
    site.Dump();
    EXPECT_TRUE(site.bucket->IsEmpty());
    EXPECT_EQ(site.LoadsInTruck(), scooped) << "every unit landed in the bed";
    EXPECT_EQ(load->loadsInBed, scooped);
    engine::SceneObject* mound = engine::SceneObject::Find("DumpTruck/LoadMound");
    EXPECT_TRUE(mound->activeSelf()) << "the bed shows its load";
    const engine::Vector3 dust = engine::SceneObject::Find("DirtDust")->transform().position();
    EXPECT_LT((dust - grid.pileList.back()).magnitude(), 1.0f) << "the drop's cloud rises where the dirt fell";

    // A second load on top of the first.
    site.SwingToTrench();
    site.DigScoop(0.85f);
    // The second load is measured separately because the two scoops need not bring up the same
    // amount.
    const int second = site.bucket->currentFill;
    EXPECT_GT(second, 0);
    site.SwingToTruck();
    site.Dump();
    EXPECT_EQ(site.LoadsInTruck(), scooped + second);
    // The grid's own pile count is read after two more seconds, so a change while the load lies in
    // the bed would show.
    engine::Runtime::Simulate(2.0f);
    EXPECT_EQ(grid.numberOfCubesInPile, scooped + second);
}

// What the view shows: the share of the viewport a world box covers (clipped to the screen),
// and whether a point lies inside the viewport in front of the camera.
namespace view {

// A point behind the eye can still project to x and y between 0 and 1, so the depth is tested too.
// The margin of 0.02 rejects points at the very edge: x = 0.01 does not count as shown.
bool Shows(const engine::Camera& camera, engine::Vector3 p) {
    const engine::Vector3 v = camera.WorldToViewportPoint(p);
    return v.z > 0.0f && v.x > 0.02f && v.x < 0.98f && v.y > 0.02f && v.y < 0.98f;
}

// Projects the box's eight corners and returns the visible area of the rectangle around them, from
// 0 to 1. That rectangle can be larger than the box's true outline, so the result errs on the high
// side. Corners spanning x -0.2 to 0.5 and y 0.25 to 0.75 give 0.5 * 0.5 = 0.25.
float Covers(const engine::Camera& camera, const engine::Bounds& box) {
    // The limits start reversed so that corners can only widen them. A box wholly off the right
    // side, x from 1.2 to 1.5, leaves x0 at 1, and the clipped width is 1 - 1 = 0.
    float x0 = 1, y0 = 1, x1 = 0, y1 = 0;
    for (int c = 0; c < 8; ++c) {
        // The three bits of c pick the larger or smaller side on x, y and z: c = 5 takes max x,
        // min y and max z.
        const engine::Vector3 p{(c & 1) ? box.max().x : box.min().x, (c & 2) ? box.max().y : box.min().y,
                                (c & 4) ? box.max().z : box.min().z};
        const engine::Vector3 v = camera.WorldToViewportPoint(p);
        if (v.z <= 0.0f) return 1.0f;  // a corner behind the eye: the box wraps the view
        x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    }
    return std::max(0.0f, std::min(x1, 1.0f) - std::max(x0, 0.0f)) *
           std::max(0.0f, std::min(y1, 1.0f) - std::max(y0, 0.0f));
}

}  // namespace view

TEST_F(Dirt1SceneTest, TheViewKeepsTheBucketAndTheTrenchThroughTheSwingAndTheTruckNeverFillsIt) {
    const engine::SceneObject* workArea = engine::SceneObject::Find("DirtGrid/WorkArea");
    ASSERT_TRUE(workArea);
    const engine::Vector3 trench = workArea->transform().position();
    // Kept as a pointer, so each check below reads where the bucket is at that moment; the trench
    // and truck positions are read once.
    const engine::Transform* bucket = &site.bucket->transform();
    engine::Bounds truck =
        engine::SceneObject::Find("DumpTruck/BedFloor")->GetComponent<engine::BoxCollider>()->bounds();
    for (const char* part :
         {"DumpTruck/BedSideLeft", "DumpTruck/BedSideRight", "DumpTruck/Headboard", "DumpTruck/Tailgate"}) {
        const engine::Bounds b = engine::SceneObject::Find(part)->GetComponent<engine::BoxCollider>()->bounds();
        // Two opposite corners are enough to make the bounds take in a whole axis-aligned box.
        truck.Encapsulate(b.min());
        truck.Encapsulate(b.max());
    }
    // The camera the frame is drawn with, fetched again after frames have run.
    const auto camera = [] { return engine::Camera::main(); };
    engine::Runtime::Simulate(1.0f);
    ASSERT_TRUE(camera());
    EXPECT_TRUE(view::Shows(*camera(), trench)) << "digging";
    EXPECT_TRUE(view::Shows(*camera(), bucket->position())) << "digging";

    site.DigScoop();  // and up high enough to clear the truck's sides
    site.SwingToTruck();
    engine::Runtime::Simulate(1.0f);  // the view eases after the swing
    ASSERT_TRUE(camera());
    EXPECT_TRUE(view::Shows(*camera(), bucket->position())) << "the bucket over the truck";
    EXPECT_TRUE(view::Shows(*camera(), trench)) << "the trench stays in view at the truck";
    // Covers gives 1 when a corner lies behind the eye, so a camera sitting inside the truck's box
    // fails here too.
    EXPECT_LT(view::Covers(*camera(), truck), 0.5f) << "the truck's bed fills the view";

    site.Dump();
    site.SwingToTrench();
    engine::Runtime::Simulate(1.0f);
    ASSERT_TRUE(camera());
    EXPECT_TRUE(view::Shows(*camera(), trench)) << "back at the trench";
    EXPECT_LT(view::Covers(*camera(), truck), 0.5f);
}

TEST_F(Dirt1SceneTest, AHitShakesTheViewBrieflyAndPopsUpWhereItHappened) {
    auto* orbit = engine::FindObjectOfType<game::OrbitCamera>();
    ASSERT_TRUE(orbit);
    // Lets the view come to rest first; otherwise its easing would be measured as shake.
    engine::Runtime::Simulate(2.0f);
    const engine::Vector3 still = orbit->transform().localPosition();
    game::ScoreManager::CountDamage(1.0f, false, site.bucket->transform().position());
    // Few enough frames that the shake should still be running when it is measured.
    engine::Runtime::RunFrames(3);
    EXPECT_GT(orbit->ShakeLeft(), 0.0f);
    EXPECT_GT((orbit->transform().localPosition() - still).magnitude(), 0.005f) << "the view shakes";
    // The lookup also finds a popup that is switched off, so one that did not appear gives a
    // failed check instead of a null pointer.
    EXPECT_TRUE(engine::SceneObject::FindIncludingInactive("LevelHud/Popups/DamageText")->activeSelf());
    engine::Runtime::Simulate(1.0f);
    EXPECT_EQ(orbit->ShakeLeft(), 0.0f);
    EXPECT_LT((orbit->transform().localPosition() - still).magnitude(), 0.01f) << "and settles where it was";
}

TEST_F(Dirt1SceneTest, TheEngineRevsWithTheLeversAndLaboursWithAFullBucket) {
    auto* engineSound = engine::FindObjectOfType<game::MachineEngineSound>();
    ASSERT_TRUE(engineSound);
    game::Sound* running = game::AudioManager::instance()->Find("Excavator_Operating");
    ASSERT_TRUE(running && running->source);
    engine::Runtime::Simulate(1.0f);
    // Pitch and volume are copied at rest, because the same source is read again under load.
    const float idlePitch = running->source->pitch;
    const float idleVolume = running->source->volume;
    EXPECT_NEAR(idlePitch, running->pitch, 0.01f) << "at rest the sound is as the scene set it";
    site.DigScoop();
    EXPECT_GT(engineSound->Load(), 0.3f) << "the bucket came up loaded";
    // Swinging with the levers pushed: higher and louder than at rest.
    site.HoldUntil(1, site.left, {0.9f, 0}, 40, [] { return false; });
    // The hold's stop condition is always false, so nothing in the scene cuts the push short
    // before these values are read.
    EXPECT_GT(engineSound->Effort(), 0.5f);
    EXPECT_GT(running->source->pitch, idlePitch + 0.1f);
    EXPECT_GT(running->source->volume, idleVolume + 0.1f);
}

// With no fixture to prepare the runtime, the test resets it at both ends.
TEST(DirtContentTest, EveryDirtPrefabBuilds) {
    engine::Log::SetEchoToStderr(false);
    engine::Runtime::Reset();
    engine::PrefabLibrary::SetFolder(engine::Content::PrefabsFolder());
    for (const char* name : {"DirtCellTopsoil", "DirtCellClay", "DirtCellBedrock", "DirtPile", "OriginalPile",
                             "DirtBucket", "DumpTruck", "Rock"}) {
        // A new list for each prefab keeps its problems its own. A prefab that builds but reports
        // problems fails as well, and the loop goes on so one bad prefab does not hide the next.
        std::vector<std::string> problems;
        EXPECT_NE(engine::PrefabLibrary::Get(name, &problems), nullptr) << name;
        for (const std::string& p : problems) ADD_FAILURE() << p;
    }
    engine::PrefabLibrary::Clear();
    engine::Runtime::Reset();
}

}  // namespace
