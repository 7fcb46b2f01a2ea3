#pragma once
// A small digging site built in code for the ground's tests: one cell template per layer, the
// pile cube, the three pools and a grid, plus a recording stand-in for the level's score and
// failure managers.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/service_slot.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/dirt/grid/dirt_voxel.h"
#include "game/dirt/grid/generate_dirt_grid.h"
#include "game/dirt/piles/dirt_cubes_object_pool.h"
#include "game/dirt/piles/dirt_pile_object_pool.h"
#include "game/dirt/piles/original_pile.h"
#include "game/dirt/piles/original_pile_object_pool.h"
#include "game/objectives/job_result.h"

namespace dirt_test {

constexpr float kCell = 0.3048f;

// Records the verdicts the job checks hand to the level: bound as the scene's rater and failer
// in place of the score and failure managers.
class RecordingJobResult : public engine::Component, public game::JobRater, public game::JobFailer {
    GB_COMPONENT(RecordingJobResult, engine::Component)
public:
    std::vector<bool> results;
    std::vector<game::FailKind> failures;
    void Awake() override {
        engine::ServiceSlot<game::JobRater>::Bind(this);
        engine::ServiceSlot<game::JobFailer>::Bind(this);
    }
    void Rate(bool correct) override { results.push_back(correct); }
    void Fail(game::FailKind kind) override { failures.push_back(kind); }
    int WaterFails() const {
        return static_cast<int>(std::count(failures.begin(), failures.end(), game::FailKind::WaterMain));
    }
};

// The drop zones the training yard's scenes give their grids: Dirt1's truck bed behind the
// machine, Dirt2's truck bed beside the water trench.
inline game::DropZone DigTrenchTruckBed() {
    constexpr float far = game::DropZone::Far;
    return {.min = {-far, 1.25f, -far}, .max = {far, far, -17.0f}};
}
inline game::DropZone WaterTruckBed() {
    constexpr float far = game::DropZone::Far;
    return {.min = {7.0f, 1.25f, 6.0f}, .max = {10.0f, far, 9.0f}, .minInclusive = true, .maxInclusive = true};
}

inline engine::SceneObject* MakeCellTemplate(const std::string& name, bool bedrock) {
    engine::SceneObject* cell = engine::CreateTemplate(name);
    cell->tag = "Dirt";
    cell->layer = 9;
    cell->AddComponent<engine::BoxCollider>()->size = {kCell, kCell, kCell};
    cell->AddComponent<game::DirtVoxel>()->isBedRock = bedrock;
    return cell;
}

inline engine::SceneObject* MakePileTemplate(const std::string& name, bool original) {
    engine::SceneObject* pile = engine::CreateTemplate(name);
    pile->tag = "Pile";
    pile->layer = 9;
    pile->transform().SetLocalScale({kCell, kCell, kCell});
    pile->AddComponent<engine::BoxCollider>();
    pile->AddComponent<engine::MeshFilter>()->meshName = "cube";
    pile->AddComponent<engine::MeshRenderer>();
    if (original) pile->AddComponent<game::OriginalPile>();
    return pile;
}

struct SiteOptions {
    int xCount = 3;
    int yCount = 3;
    int zCount = 3;
    engine::Vector3 start{0, 0, 0};
    // Layers from this one down are bedrock.
    int bedrockFrom = 1000;
    int cellsPerLayer = 40;
    int pileCubes = 40;
    bool backFill = false;
    bool withRules = false;
    int minZ = 0, maxZ = 0, maxY = 0, totalCorrectDug = 1, maxIncorrectDugAllowed = 0;
    int totalNumberOfCubes = 10;
    // The bucket whose drops the grid handles.
    game::BucketDigAndDropController* bucket = nullptr;
};

// Builds the site and runs its first frame (the grid generates at start).
struct DirtSite {
    engine::SceneObject* pools = nullptr;
    engine::SceneObject* gridObject = nullptr;
    game::GenerateDirtGrid* grid = nullptr;
    game::SetDirtVoxDiggableStates* rules = nullptr;

    explicit DirtSite(const SiteOptions& o) {
        engine::Runtime::BeginCreationBatch();
        pools = engine::SceneObject::Create("Pools");
        auto* cubes = pools->AddComponent<game::DirtCubesObjectPool>();
        for (int y = 0; y < o.yCount; ++y)
            cubes->dirtTemplates.push_back(MakeCellTemplate("Cell" + std::to_string(y), y >= o.bedrockFrom));
        cubes->pooledAmount = o.cellsPerLayer;
        auto* piles = pools->AddComponent<game::DirtPileObjectPool>();
        piles->pooledObject = MakePileTemplate("Pile", false);
        piles->pooledAmount = o.pileCubes;
        auto* originals = pools->AddComponent<game::OriginalPileObjectPool>();
        originals->pooledObject = MakePileTemplate("OriginalPileCube", true);
        originals->pooledAmount = 4;

        gridObject = engine::SceneObject::Create("Grid");
        engine::SceneObject* start = engine::SceneObject::Create("Start", &gridObject->transform());
        start->transform().SetPosition(o.start);
        if (o.withRules) {
            rules = engine::SceneObject::Create("Trench", &gridObject->transform())
                        ->AddComponent<game::SetDirtVoxDiggableStates>();
            rules->minZ = o.minZ;
            rules->maxZ = o.maxZ;
            rules->maxY = o.maxY;
            rules->totalCorrectDug = o.totalCorrectDug;
            rules->maxIncorrectDugAllowed = o.maxIncorrectDugAllowed;
        }
        grid = gridObject->AddComponent<game::GenerateDirtGrid>();
        grid->xCount = o.xCount;
        grid->yCount = o.yCount;
        grid->zCount = o.zCount;
        grid->start = &start->transform();
        if (o.backFill) grid->levelKind = game::DirtJobKind::BackFill;
        grid->totalNumberOfCubes = o.totalNumberOfCubes;
        grid->bucketDigandDropController = o.bucket;
        engine::Runtime::EndCreationBatch();
        engine::Runtime::Step(1.0f / 60);
    }

    game::DirtVoxel* Cell(int x, int y, int z) const {
        for (const auto& handle : grid->Cells())
            if (game::DirtVoxel* c = handle.Get(); c && c->x == x && c->y == y && c->z == z) return c;
        return nullptr;
    }
    // Scoops a cell as the bucket does.
    void Dig(int x, int y, int z) const { grid->DestroyDirt(*Cell(x, y, z)->GetComponent<engine::Collider>()); }
};

// A box of solid ground whose top face lies at height top.
inline engine::SceneObject* MakeGround(const std::string& name, engine::Vector3 centre, engine::Vector3 size,
                                       const std::string& tag = "Untagged") {
    engine::SceneObject* ground = engine::SceneObject::Create(name);
    ground->tag = tag;
    ground->transform().SetPosition(centre);
    ground->AddComponent<engine::BoxCollider>()->size = size;
    return ground;
}

}  // namespace dirt_test
