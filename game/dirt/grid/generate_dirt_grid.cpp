// The grid keeps the logical cells as pooled scene objects (each with its collider, so the
// bucket's trigger finds them) while one mesh of exposed faces draws them (DirtGridRenderer).
// A drop routine per dropped unit turns the unit into a pile cube or a refilled cell, then runs
// the job's completion test after the dirt effect has played.
#include "game/dirt/grid/generate_dirt_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/service_slot.h"
#include "engine/core/single_instance.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "game/dirt/grid/dirt_voxel.h"
#include "game/dirt/piles/dirt_cubes_object_pool.h"
#include "game/dirt/piles/dirt_pile_object_pool.h"
#include "game/dirt/piles/original_pile.h"
#include "game/localization/shown_text.h"
#include "game/objectives/job_result.h"
#include "game/shell/dev_mode.h"

namespace game {

GB_REGISTER_COMPONENT(GenerateDirtGrid);

GenerateDirtGrid* GenerateDirtGrid::instance() { return engine::SingleInstance<GenerateDirtGrid>::Get(); }

void GenerateDirtGrid::Awake() {
    // An instance that fails to claim the slot stops here, so it neither binds the job progress
    // nor listens to the bucket.
    if (!engine::SingleInstance<GenerateDirtGrid>::Claim(this)) return;
    engine::ServiceSlot<JobProgress>::Bind(this);
    // The dirt bucket rides on the machine's prefab; a scene that does not name it uses its one bucket.
    if (!bucketDigandDropController)
        for (BucketDigAndDropController* bucket : engine::FindObjectsOfType<BucketDigAndDropController>(true))
            if (bucket->sceneObject().activeInHierarchy()) {
                bucketDigandDropController = bucket;
                break;
            }
    if (BucketDigAndDropController* bucket = bucketDigandDropController.Get()) {
        // The bucket is remembered apart from the public handle, because the token is valid for
        // this bucket's event alone and the handle may be set to another one later.
        subscribedBucket = bucket;
        // The handler captures this, so OnDestroy has to unsubscribe it before the grid is gone.
        dropSubscription =
            bucket->Drop.Subscribe([this](BucketDigAndDropController&, const DropEventArgs& e) { OnDrop(e); });
    }
    if (!setDirtVoxDiggableStates)
        setDirtVoxDiggableStates = sceneObject().GetComponentInChildren<SetDirtVoxDiggableStates>(true);
}

void GenerateDirtGrid::OnDestroy() {
    engine::ServiceSlot<JobProgress>::Unbind(this);
    if (BucketDigAndDropController* bucket = subscribedBucket.Get()) bucket->Drop.Unsubscribe(dropSubscription);
}

// Each unit gets a routine of its own. Units can leave the bucket faster than a routine ends, so
// several may be waiting at the same time.
void GenerateDirtGrid::OnDrop(const DropEventArgs& e) { StartRoutine(RegenerateBox(e)); }

void GenerateDirtGrid::Start() {
    // y counts downward, so the deepest layer has the highest index: 4 in a grid of five layers.
    // Backfilling starts there and works up.
    lowestLayer = yCount - 1;
    // The origin must be set before GenerateGrid runs, because GridPointToWorld measures from it.
    startPos = start ? start->position() : transform().position();
    const bool needsZone = levelKind == DirtJobKind::DigTrench || levelKind == DirtJobKind::WaterTrench ||
                           levelKind == DirtJobKind::MoveDirt || levelKind == DirtJobKind::Tutorial;
    if (needsZone && dropZone.IsUnbounded())
        engine::Log::Warning("GenerateDirtGrid: the job has no drop zone; every load counts as delivered");
    if (shouldGenerateGrid) GenerateGrid();
}

void GenerateDirtGrid::GenerateGrid() {
    DirtCubesObjectPool* pool = DirtCubesObjectPool::instance();
    if (!pool) {
        engine::Log::Error("GenerateDirtGrid: the scene has no DirtCubesObjectPool");
        return;
    }
    SetDirtVoxDiggableStates* rules = setDirtVoxDiggableStates.Get();
    // The cast comes first so that the product is worked out in size_t rather than int.
    cells.reserve(cells.size() + static_cast<size_t>(xCount) * yCount * zCount);
    for (int z = 0; z < zCount; ++z) {
        for (int y = 0; y < yCount; ++y) {
            for (int x = 0; x < xCount; ++x) {
                engine::SceneObject* cell = pool->GetPooledObject(y);
                if (!cell) {
                    engine::Log::Error("GenerateDirtGrid: no cell for layer " + std::to_string(y) +
                                       " (the pool needs a template per layer)");
                    // Cells placed before the failure stay, and the new version lets the renderer
                    // draw them.
                    ++layoutVersion;
                    return;
                }
                cell->transform().SetPosition(
                    GridPointToWorld({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}));
                cell->SetActive(true);
                DirtVoxel* voxel = cell->GetComponent<DirtVoxel>();
                if (!voxel) voxel = cell->AddComponent<DirtVoxel>();
                voxel->x = x;
                voxel->y = y;
                voxel->z = z;
                // A pooled cell may come back dug from earlier use; Fill makes it solid again
                // before the rules look at it.
                voxel->Fill();
                if (rules) rules->UpdateDirtVoxel(*voxel);
                // Bedrock is tested after the rules have had the cell. cells holds every cell for
                // drawing, while dirtList holds those that can be dug and counted.
                if (!voxel->isBedRock) dirtList.push_back(&cell->transform());
                cells.push_back(voxel);
                // The trench of a backfill job is opened here: with backFillLayers at 2, layers 0
                // and 1 are dug and the deeper ones stay. Bedrock among them remains solid because
                // Dig refuses it.
                if (levelKind == DirtJobKind::BackFill && y < backFillLayers) voxel->Dig();
            }
        }
    }
    ++layoutVersion;
}

// startPos is the cell at x = 0, z = 0 in the bottom layer. With five layers, y = 4 lies at
// startPos.y and y = 0 four cell sizes above it.
engine::Vector3 GenerateDirtGrid::GridPointToWorld(engine::Vector3 p) const {
    return {startPos.x - oneFeetInMeters * p.x, startPos.y + oneFeetInMeters * (static_cast<float>(yCount - 1) - p.y),
            startPos.z - oneFeetInMeters * p.z};
}

// The exact inverse of GridPointToWorld. The result is not rounded, so a point between cells gives
// fractions.
engine::Vector3 GenerateDirtGrid::WorldToGridPoint(engine::Vector3 w) const {
    return {(startPos.x - w.x) / oneFeetInMeters, static_cast<float>(yCount - 1) - (w.y - startPos.y) / oneFeetInMeters,
            (startPos.z - w.z) / oneFeetInMeters};
}

// fairness decides where rounding tips over: 0.5 goes to the nearest multiple, 0 always down. For
// 0.8 in steps of 0.5, floor(1.6 + 0.5) = 2 gives 1.0, while a fairness of 0 gives 0.5.
float GenerateDirtGrid::UltimateRoundingFunction(float amountToRound, float nearestOf, float fairness) {
    return std::floor(amountToRound / nearestOf + fairness) * nearestOf;
}

void GenerateDirtGrid::DestroyDirt(engine::Collider& collider) {
    if (DirtVoxel* voxel = collider.GetComponent<DirtVoxel>()) voxel->Dig();
    UpdateScore();
}

// Counts the dug cells afresh instead of adding one, so the number also corrects itself after
// cells have been refilled.
void GenerateDirtGrid::UpdateScore() {
    int dug = 0;
    for (auto& cell : dirtList)
        if (engine::Transform* t = cell.Get())
            if (DirtVoxel* voxel = t->GetComponent<DirtVoxel>(); voxel && voxel->isDug) ++dug;
    numberOfCubesDestroyed = dug;
}

void GenerateDirtGrid::DestroyPile(engine::Collider& collider) {
    engine::SceneObject& cube = collider.sceneObject();
    const bool original = cube.GetComponent<OriginalPile>() != nullptr;
    // The position is read before the cube is switched off, as it is the key to the cube's entry
    // in pileList.
    const engine::Vector3 position = cube.transform().position();
    cube.SetActive(false);
    // Cubes of the starting heap are not entered in pileList by this class; they advance the
    // backfill count instead, and the trucks need no recount.
    if (original) {
        ++originalPilesDestroyed;
        return;
    }
    for (auto it = pileList.begin(); it != pileList.end(); ++it) {
        // The comparison is exact, so it relies on the cube still standing where PlacePileCube put
        // it. One entry is removed and the loop ends at once, because erase invalidates the
        // iterator.
        if (*it == position) {
            pileList.erase(it);
            break;
        }
    }
    RecountTrucks();
}

// Tries the four side neighbours first, then the four diagonals, and returns the first that
// pileList does not hold. When all eight are taken, the unit goes half a cell above the cube that
// was hit.
engine::Vector3 GenerateDirtGrid::StackPosition(engine::Vector3 p) const {
    constexpr float c = oneFeetInMeters;
    const engine::Vector3 candidates[] = {
        p + engine::Vector3(c, 0, 0),  p + engine::Vector3(-c, 0, 0),  p + engine::Vector3(0, 0, c),
        p + engine::Vector3(0, 0, -c), p + engine::Vector3(c, 0, c),   p + engine::Vector3(c, 0, -c),
        p + engine::Vector3(-c, 0, c), p + engine::Vector3(-c, 0, -c),
    };
    for (const engine::Vector3& candidate : candidates) {
        bool taken = false;
        for (const engine::Vector3& used : pileList)
            if (used == candidate) {
                taken = true;
                break;
            }
        if (!taken) return candidate;
    }
    return p + engine::Vector3(0, oneFeetInMeters * 0.5f, 0);
}

void GenerateDirtGrid::PlacePileCube(engine::Vector3 position) {
    DirtPileObjectPool* pool = DirtPileObjectPool::instance();
    engine::SceneObject* cube = pool ? pool->GetPooledObject() : nullptr;
    if (!cube) {
        engine::Log::Warning("GenerateDirtGrid: the pile pool has no free cube; the load is lost");
        return;
    }
    cube->transform().SetPosition(position);
    cube->SetActive(true);
    // The list must have the cube before the recount, which works from the list and not from the
    // scene.
    pileList.push_back(position);
    RecountTrucks();
}

void GenerateDirtGrid::MakePileCube(engine::Vector3 p) {
    // x and z snap to whole cells so that neighbouring cubes line up and StackPosition's exact
    // comparisons can match: 2.4 cells becomes 2 and 2.6 becomes 3. The height stays as given.
    PlacePileCube({UltimateRoundingFunction(p.x, oneFeetInMeters, 0.5f), p.y,
                   UltimateRoundingFunction(p.z, oneFeetInMeters, 0.5f)});
}

void GenerateDirtGrid::StackPileCube(engine::Vector3 hitPilePosition) { PlacePileCube(StackPosition(hitPilePosition)); }

// Fills the dug cell of the lowest open layer that is nearest to the hit, so the trench rises
// evenly from the bottom wherever the dirt is dropped.
void GenerateDirtGrid::BackFill(const DirtVoxel& hit) {
    if (lowestLayer < 0) return;
    DirtVoxel* nearest = nullptr;
    int nearestDistance = 0;
    for (auto& handle : dirtList) {
        engine::Transform* t = handle.Get();
        DirtVoxel* voxel = t ? t->GetComponent<DirtVoxel>() : nullptr;
        if (!voxel || voxel->y != lowestLayer || !voxel->isDug) continue;
        // Distance is counted in steps along x and z. From a hit at (3, 2), cell (5, 2) is 2 away
        // and beats (4, 4) at 3; on a tie the earlier cell in dirtList stays.
        const int distance = std::abs(voxel->x - hit.x) + std::abs(voxel->z - hit.z);
        if (!nearest || distance < nearestDistance) {
            nearest = voxel;
            nearestDistance = distance;
        }
    }
    if (!nearest) {
        // No dug cell is left in this layer, so later drops look one layer higher. Once the index
        // falls below 0, the test at the top ends the call at once.
        --lowestLayer;
        return;
    }
    nearest->Fill();
    --numberOfCubesDestroyed;
}

void GenerateDirtGrid::RecountTrucks() {
    if (const CheckDirtInCollider* truck = dirtTruck.Get()) truck->CheckNumberOfCubesInTruck(pileList);
    if (const CheckDirtInCollider* truck = rockTruck.Get()) truck->CheckNumberOfCubesInTruck(pileList);
}

// The arguments are taken by value because the routine goes on after the event that raised it has
// returned; a reference would dangle after the first wait.
engine::Routine GenerateDirtGrid::RegenerateBox(DropEventArgs e) {
    engine::Collider* hitCollider = e.Hit.collider.Get();
    if (hitCollider && hitCollider->CompareTag("Dirt")) {
        if (DirtVoxel* voxel = hitCollider->GetComponent<DirtVoxel>()) BackFill(*voxel);
    } else if (hitCollider && hitCollider->CompareTag("Pile")) {
        StackPileCube(hitCollider->transform().position());
    } else {
        // The point lies on the surface that was hit, so the cube's position is raised by half a
        // cell to rest on it.
        MakePileCube(e.Hit.point + engine::Vector3(0, oneFeetInMeters * 0.5f, 0));
    }

    float effectSeconds = 0.0f;
    if (engine::ParticleSystem* particles = dirtParticles.Get()) {
        // The cloud rises where the dirt fell: in the truck's bed, on the heap or in the trench.
        if (hitCollider) particles->transform().SetPosition(e.Hit.point + engine::Vector3(0, 0.1f, 0));
        particles->Play();
        effectSeconds = particles->main.duration;
    }
    co_await engine::Seconds(effectSeconds);
    // Read after the wait, so the count includes cubes that other drops placed in the meantime.
    numberOfCubesInPile = static_cast<int>(pileList.size());

    // A backfill lets the drop's cubes settle before it looks.
    if (levelKind == DirtJobKind::BackFill) co_await engine::Seconds(2.0);
    // The tutorial looks at every drop until a load lands in its zone; the others rate once.
    const bool ratesOnce = levelKind != DirtJobKind::Tutorial;
    // With no rater present the routine leaves without setting scoreCalculated, so a later drop
    // can still bring the rating.
    if (!JobLooksDone() || (ratesOnce && scoreCalculated) || !job::HasRater()) co_return;
    // The waits add up: a backfill whose effect lasts 1.5 seconds is checked 1.5 + 2 + 1 = 4.5
    // seconds after the drop.
    co_await engine::Seconds(levelKind == DirtJobKind::WaterTrench ? 2.0 : 1.0);
    CheckJob();
    if (ratesOnce) scoreCalculated = true;
}

std::string GenerateDirtGrid::JobText() const {
    // A text set on the component takes the place of the standard one and is returned without
    // passing through ShownText.
    if (!jobText.empty()) return jobText;
    switch (levelKind) {
        case DirtJobKind::General:
            return ShownText("Dig out the marked ground.");
        case DirtJobKind::DigTrench:
            return ShownText("Dig the trench and load the spoil into the truck.");
        case DirtJobKind::WaterTrench:
            return ShownText("Dig down to the water main without hitting it.");
        case DirtJobKind::BackFill:
            return ShownText("Fill the trench back in from the heap.");
        case DirtJobKind::MoveDirt:
            return ShownText("Move the heap into the sandbox.");
        case DirtJobKind::Tutorial:
            return ShownText("Drop a load in the marked zone.");
    }
    return {};
}

JobProgressReading GenerateDirtGrid::Progress() const {
    JobProgressReading reading;
    switch (levelKind) {
        case DirtJobKind::General:
            reading = {ShownText("Cells dug"), numberOfCubesDestroyed, totalNumberOfCubes, false};
            break;
        case DirtJobKind::DigTrench:
            reading = {ShownText("Loads in the truck"), CountLoadsIn(pileList, dropZone), totalNumberOfCubes, false};
            break;
        case DirtJobKind::MoveDirt:
            reading = {ShownText("Loads in the sandbox"), CountLoadsIn(pileList, dropZone), totalNumberOfCubes, false};
            break;
        case DirtJobKind::Tutorial:
            // Capped at 1, so further loads in the zone do not show as 2 of 1.
            reading = {ShownText("Loads in the marked zone"), std::min(1, CountLoadsIn(pileList, dropZone)), 1, false};
            break;
        case DirtJobKind::WaterTrench: {
            const SetDirtVoxDiggableStates* rules = setDirtVoxDiggableStates.Get();
            // Without a rules object the reading is 0 of 0, while JobLooksDone reports the job as
            // not done.
            reading = {ShownText("Trench dug"), rules ? rules->correctDug : 0, rules ? rules->totalCorrectDug : 0,
                       true};
            break;
        }
        case DirtJobKind::BackFill:
            reading = {ShownText("Heap moved back"), originalPilesDestroyed, totalNumberOfCubes, false};
            break;
    }
    // Replaces the label alone; the numbers still come from the job kind.
    if (!progressLabel.empty()) reading.label = progressLabel;
    return reading;
}

// A cheap test of whether a rating is worth trying. It does not judge the work, which CheckDirtJob
// does later.
bool GenerateDirtGrid::JobLooksDone() const {
    switch (levelKind) {
        case DirtJobKind::General:
            return numberOfCubesDestroyed >= totalNumberOfCubes;
        case DirtJobKind::DigTrench:
        case DirtJobKind::MoveDirt:
            // Counts cubes wherever they lie, while Progress counts those in the drop zone. With
            // ten cubes needed and seven in the zone, this can be true while the display still
            // shows 7.
            return numberOfCubesInPile >= totalNumberOfCubes;
        case DirtJobKind::Tutorial:
            return numberOfCubesInPile >= 1;
        case DirtJobKind::WaterTrench: {
            const SetDirtVoxDiggableStates* rules = setDirtVoxDiggableStates.Get();
            return rules && rules->correctDug >= rules->totalCorrectDug;
        }
        case DirtJobKind::BackFill:
            return originalPilesDestroyed >= totalNumberOfCubes;
    }
    return false;
}

int GenerateDirtGrid::UndugCells() const {
    int count = 0;
    for (auto& handle : dirtList)
        if (engine::Transform* t = handle.Get())
            if (DirtVoxel* voxel = t->GetComponent<DirtVoxel>(); voxel && !voxel->isDug) ++count;
    return count;
}

// Gathers the state for one kind of job, has it judged and passes the verdict on. The return value
// tells whether a rating was given, not whether the work was correct.
bool GenerateDirtGrid::CheckAs(DirtJobKind kind) {
    const SetDirtVoxDiggableStates* rules = setDirtVoxDiggableStates.Get();
    // The walk over all cells for undugCells is made for a backfill alone; other kinds get 0.
    const DirtJobState state{.pileList = pileList,
                             .totalNumberOfCubes = totalNumberOfCubes,
                             .truckCubeMinHeight = truckCubeMinHeight,
                             .dropZone = dropZone,
                             .undugCells = kind == DirtJobKind::BackFill ? UndugCells() : 0,
                             .trenchDugCorrectly = rules && rules->DiggingDoneCorrectly(),
                             .totalCorrectDug = rules ? rules->totalCorrectDug : 0};
    const std::optional<bool> correct = CheckDirtJob(kind, state);
    // An empty result means there is no verdict, so no rating is sent and the caller can ask
    // again.
    if (!correct) return false;
    job::Rate(*correct);
    return true;
}

// Judges by the general rule whatever levelKind says; CheckJob is the one that follows the level's
// kind.
void GenerateDirtGrid::CheckCorrectness() { CheckAs(DirtJobKind::General); }

void GenerateDirtGrid::CheckJob() {
    if (levelKind != DirtJobKind::Tutorial) {
        CheckAs(levelKind);
        return;
    }
    // The tutorial is rated at its first load in the zone, once.
    if (tutorialComplete || !CheckAs(levelKind)) return;
    // Reached after a rating was given, whether good or bad, so a check without a verdict leaves
    // the tutorial open.
    tutorialComplete = true;
    engine::Log::Info("TUTORIAL COMPLETE!");
}

void GenerateDirtGrid::Update() {
    // The shortcuts below work in developer mode alone: W gives a good rating without looking at
    // the ground, C runs the general check.
    if (!DevMode::enabled) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::W)) job::Rate(true);
    if (engine::Input::GetKeyDown(engine::KeyCode::C)) CheckCorrectness();
}

}  // namespace game
