// The hazards of the training-yard levels as the content folder lays them out: which volumes
// each level has, and that every volume stays inside what the player sees of its object, so
// neither a player nor the autopilot is hit by something invisible.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/content.h"
#include "engine/physics/collider.h"
#include "engine/reflect/prefab_library.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/hazards/fail_manager.h"
#include "game/shell/audio_manager.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"

namespace {

// The world box of a renderer's mesh as its transform places it.
engine::Bounds RendererBounds(const engine::MeshRenderer& renderer) {
    // A renderer without a filter or mesh yields a box of zero size at its position, so it adds no
    // extent beyond that point when the test joins the visible pieces.
    const engine::MeshFilter* filter = renderer.filter();
    const auto* mesh = filter ? filter->sharedMesh().get() : nullptr;
    if (!mesh) return engine::Bounds(renderer.transform().position(), {0, 0, 0});
    const engine::Vector3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
    engine::Bounds box(renderer.transform().TransformPoint(lo), {0, 0, 0});
    // The three low bits of i pick the low or high value of x, y and z, so 0 to 7 visit every
    // corner: i = 5 (binary 101) takes hi.x, lo.y, hi.z. All eight are needed because a rotated
    // mesh can have its world extremes at corners other than lo and hi.
    for (int i = 0; i < 8; ++i)
        box.Encapsulate(
            renderer.transform().TransformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
    return box;
}

// Loads the level named by the test parameter into a headless runtime and lets one step pass, so
// that the test reads the level as it stands at the start of play.
class SiteHazardsTest : public testing_support::HeadlessTestWithParam<const char*> {
protected:
    // The recording device and the content have to be in place before the level loads. Both
    // assertions are fatal, because without a data folder or a loaded scene the counts would mean
    // nothing.
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_FALSE(dataFolder.path.empty());
        engine::AudioSystem::UseDevice(std::make_unique<engine::RecordingAudioDevice>());
        engine::Content::Install();
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(GetParam()));
        Step();
    }
    // The prefab library is cleared by hand after the base teardown, so prefabs loaded for one
    // level are not carried into the next one.
    void TearDown() override {
        HeadlessTest::TearDown();
        engine::PrefabLibrary::Clear();
    }

    // The game's data folder, removed with the test.
    testing_support::FreshDataFolder dataFolder;
};

constexpr const char* kHazardTypes[] = {"StakeBreakController", "BarrelHitController", "IBeamHitCollider",
                                        "WorkerHitController", "TruckFailCollider"};

// First collects the trigger volume of each hazard and checks the counts, then joins the boxes of
// the visible meshes that reach into each volume and compares the two, axis by axis. Last, it
// checks that no collider of the machine overlaps a volume.
TEST_P(SiteHazardsTest, EveryHazardVolumeHugsItsVisibleObjectAndTheMachineStartsClearOfThem) {
    const std::string scene = GetParam();
    ASSERT_TRUE(game::FailManager::instance());
    game::AudioManager* audio = game::AudioManager::instance();
    ASSERT_TRUE(audio);
    for (const char* sound : {"WorkerHit", "Break Stake", "VehicleCrash"}) EXPECT_TRUE(audio->Find(sound)) << sound;

    std::map<std::string, int> counts;
    std::vector<const engine::Collider*> volumes;
    for (engine::Component* c : engine::FindObjectsOfType<engine::Component>())
        for (const char* type : kHazardTypes)
            if (c->TypeName() == type) {
                ++counts[type];
                auto* box = c->GetComponent<engine::Collider>();
                // Fatal, because the pointer is stored here and dereferenced for its bounds
                // further down.
                ASSERT_TRUE(box && box->isTrigger) << type << " on " << c->name();
                volumes.push_back(box);
                if (c->TypeName() == std::string("StakeBreakController")) {
                    EXPECT_TRUE(c->CompareTag("Stake")) << "the machine's bounds let stakes through";
                }
            }
    // Indexing the map with a type that was not found inserts a zero, so an absent hazard compares
    // as 0, which is what DirtBonus expects of its truck.
    EXPECT_EQ(counts["StakeBreakController"], 4);
    EXPECT_EQ(counts["BarrelHitController"], 3);
    EXPECT_EQ(counts["IBeamHitCollider"], 1);
    EXPECT_EQ(counts["WorkerHitController"], scene == "Dirt2" ? 2 : 1);
    EXPECT_EQ(counts["TruckFailCollider"], scene == "DirtBonus" ? 0 : 1);

    std::vector<engine::Bounds> visible;
    for (engine::MeshRenderer* renderer : engine::FindObjectsOfType<engine::MeshRenderer>())
        visible.push_back(RendererBounds(*renderer));
    std::vector<const engine::Collider*> machine;
    for (engine::Collider* c : engine::FindObjectsOfType<engine::Collider>())
        if (c->CompareTag("Player")) machine.push_back(c);
    // Without this check a level with no collider tagged "Player" would pass the overlap test
    // below by having nothing to compare.
    ASSERT_FALSE(machine.empty());

    constexpr float Slack = 0.03f;
    for (const engine::Collider* volume : volumes) {
        const engine::Bounds box = volume->bounds();
        // The visible pieces reaching into the volume (the ground it stands on only touches
        // it), taken together, cover it.
        const engine::Bounds inside(box.center, box.size() - engine::Vector3{0.02f, 0.02f, 0.02f});
        engine::Bounds covered;
        bool any = false;
        for (const engine::Bounds& piece : visible) {
            // The volume was shrunk by 0.02 on each axis, 0.01 per side, so a ground mesh that
            // meets its underside is skipped and cannot widen the covered box.
            if (!piece.Intersects(inside)) continue;
            // The first piece replaces the default box, which would otherwise become part of the
            // union.
            if (!any) covered = piece;
            covered.Encapsulate(piece.min());
            covered.Encapsulate(piece.max());
            any = true;
        }
        const std::string where =
            scene + " " + volume->sceneObject().transform().parent()->name() + "/" + volume->name();
        ASSERT_TRUE(any) << where << " covers nothing visible";
        for (int axis = 0; axis < 3; ++axis) {
            // The volume may stick out by at most Slack: with its low side at 1.00, visible pieces
            // starting at 1.03 still pass, and pieces starting at 1.05 fail.
            EXPECT_GE(box.min()[axis], covered.min()[axis] - Slack) << where << " axis " << axis;
            EXPECT_LE(box.max()[axis], covered.max()[axis] + Slack) << where << " axis " << axis;
        }
        for (const engine::Collider* part : machine)
            EXPECT_FALSE(part->bounds().Intersects(box)) << where << " touches " << part->name() << " at the start";
    }
}

// The scene names double as keys for the expected counts above, so a level added here needs its
// worker and truck numbers checked there as well.
INSTANTIATE_TEST_SUITE_P(TrainingYard, SiteHazardsTest, ::testing::Values("Dirt1", "Dirt2", "DirtBonus"));

}  // namespace
