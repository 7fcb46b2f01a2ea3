#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "engine/render/particle_system.h"
#include "game/dirt/bucket/bucket_dig_and_drop_controller.h"
#include "game/dirt/bucket/drop_event_args.h"
#include "game/dirt/grid/set_dirt_vox_diggable_states.h"
#include "game/objectives/check_dirt_in_collider.h"
#include "game/objectives/dirt_job_checks.h"
#include "game/objectives/job_progress.h"

namespace engine {
class Collider;
}

namespace game {

class DirtVoxel;

// The diggable ground of a job site: a block of one-foot cells taken from the cube pool. Cells
// the bucket scoops are dug out; every unit the bucket drops becomes a pile cube, or refills the
// trench bottom-up where it lands on the ground itself. After each drop the job's completion
// test runs, by the kind of job.
//
// Cell (x, y, z) lies at start + 0.3048 * (-x, yCount - 1 - y, -z): `start` marks the bottom
// layer's corner, and the block grows toward -x, upward and toward -z. Layer y = 0 is the top.
class GenerateDirtGrid : public engine::Component, public JobProgress {
    GB_COMPONENT(GenerateDirtGrid, engine::Component)
public:
    // The job this grid runs: when it is done and how its correctness is checked.
    DirtJobKind levelKind = DirtJobKind::General;
    // The job in one line, for the HUD; empty: the job kind's own line.
    std::string jobText;
    // What the HUD's counter counts; empty: the job kind's own words ("Loads in the truck").
    std::string progressLabel;
    // Where the job's loads must land (the truck bed, the sandbox, the tutorial's zone); the
    // general job uses truckCubeMinHeight instead.
    DropZone dropZone;
    // Backfill: the top layers that start dug out (the open trench).
    int backFillLayers = 2;
    bool shouldGenerateGrid = true;
    static constexpr float oneFeetInMeters = 0.3048f;
    engine::Vector3 startPos;
    engine::Handle<engine::ParticleSystem> dirtParticles;
    int xCount = 0;
    int yCount = 0;
    int zCount = 0;
    engine::Handle<engine::Transform> start;
    engine::Handle<BucketDigAndDropController> bucketDigandDropController;
    int numberOfCubesDestroyed = 0;
    int totalNumberOfCubes = 0;
    int numberOfCubesInPile = 0;
    // World height above which a pile cube counts as loaded.
    float truckCubeMinHeight = 1.25f;
    // Every non-bedrock cell, in generation order.
    std::vector<engine::Handle<engine::Transform>> dirtList;
    // World positions of the pile cubes made by drops; duplicates allowed.
    std::vector<engine::Vector3> pileList;
    // The trucks' load counters; empty on jobs without them. They recount the pile list after
    // every change of it.
    engine::Handle<CheckDirtInCollider> dirtTruck;
    engine::Handle<CheckDirtInCollider> rockTruck;
    engine::Handle<SetDirtVoxDiggableStates> setDirtVoxDiggableStates;
    int lowestLayer = 0;
    bool scoreCalculated = false;
    int originalPilesDestroyed = 0;
    bool tutorialComplete = false;
    GB_FIELDS(levelKind, jobText, progressLabel, dropZone, backFillLayers, shouldGenerateGrid, startPos, dirtParticles,
              xCount, yCount, zCount, start, bucketDigandDropController, numberOfCubesDestroyed, totalNumberOfCubes,
              numberOfCubesInPile, truckCubeMinHeight, pileList, dirtTruck, rockTruck, lowestLayer, scoreCalculated,
              originalPilesDestroyed, tutorialComplete)

    // The scene's grid, or nullptr.
    static GenerateDirtGrid* instance();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The bucket scooped a grid cell.
    void DestroyDirt(engine::Collider& collider);
    // The bucket scooped a pile cube.
    void DestroyPile(engine::Collider& collider);
    void UpdateScore();
    // Handles one dropped unit; one routine per drop event, several may run at once.
    engine::Routine RegenerateBox(DropEventArgs e);

    engine::Vector3 GridPointToWorld(engine::Vector3 gridPoint) const;
    // The inverse of GridPointToWorld, not rounded.
    engine::Vector3 WorldToGridPoint(engine::Vector3 worldPosition) const;
    // floor(amountToRound / nearestOf + fairness) * nearestOf; fairness 0.5 rounds halves upward.
    static float UltimateRoundingFunction(float amountToRound, float nearestOf, float fairness);

    // Where the next cube goes when a drop lands on the pile cube at pilePosition: the first free
    // side or corner neighbour, else half a cell above it.
    engine::Vector3 StackPosition(engine::Vector3 pilePosition) const;

    void GenerateGrid();
    // Refills the dug cell of the current backfill layer nearest to the hit cell.
    void BackFill(const DirtVoxel& hitCell);
    // A new pile cube at a drop's hit point raised by half a cell, snapped to the cell grid on x and z.
    void MakePileCube(engine::Vector3 raisedHitPoint);
    // A new pile cube next to (or on) the pile cube that a drop hit.
    void StackPileCube(engine::Vector3 hitPilePosition);

    // The job checks: each hands one "correct" flag to the level's rater. CheckCorrectness is
    // the general job's (also the development key C); CheckJob runs the check of levelKind.
    // After each drop, once the job's completion test passes, CheckJob runs 1 s later (2 s for
    // the water trench; a backfill first waits 2 s for its cubes to settle).
    void CheckCorrectness();
    void CheckJob();

    // The HUD's view of the job: loads in the truck bed, sandbox or marked zone of the number
    // the job ends on, the trench dug in percent, the heap moved back, the cells dug.
    // jobText, or the job kind's own line when the scene leaves it empty.
    std::string JobText() const override;
    JobProgressReading Progress() const override;

    // Every generated cell, bedrock included, in generation order (for the ground's mesh).
    const std::vector<engine::Handle<DirtVoxel>>& Cells() const { return cells; }
    // Grows whenever cells are generated; the ground's mesh rebuilds when it changes.
    uint64_t LayoutVersion() const { return layoutVersion; }

private:
    void PlacePileCube(engine::Vector3 position);
    // Checks the job of the given kind and rates it; false for a tutorial with no load in its zone.
    bool CheckAs(DirtJobKind kind);
    int UndugCells() const;
    // The job's completion test, run after each drop: enough dug, loaded or moved back.
    bool JobLooksDone() const;
    void RecountTrucks();
    void OnDrop(const DropEventArgs& e);

    std::vector<engine::Handle<DirtVoxel>> cells;
    uint64_t layoutVersion = 0;
    engine::Handle<BucketDigAndDropController> subscribedBucket;
    int dropSubscription = 0;
};

}  // namespace game
