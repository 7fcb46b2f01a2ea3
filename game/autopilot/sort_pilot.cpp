// The rock phase's job for the carry pilot: the rocks lying on the lot, nearest first, each
// tipped over the middle of the rock truck's load volume. A rock already in the truck (inside
// the volume's box from above) or still falling is not picked; one the bucket missed is tried
// again after the others.
#include "game/autopilot/sort_pilot.h"

#include <cmath>
#include <optional>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/autopilot/autopilot.h"
#include "game/autopilot/carry_job.h"
#include "game/autopilot/carry_pilot.h"
#include "game/autopilot/pilot_installer.h"
#include "game/dirt/bucket/rock_dig_and_drop_controller.h"
#include "game/dirt/grid/generate_dirt_grid.h"
#include "game/dirt/rocks/rock_controller.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/scoring/score_manager.h"

namespace game {

GB_REGISTER_COMPONENT(SortPilot);

namespace {

const engine::Collider* TruckVolume(const engine::Handle<CheckDirtInCollider>& truck) {
    const CheckDirtInCollider* counter = truck.Get();
    return counter ? counter->GetComponent<engine::Collider>() : nullptr;
}

class RockTruckJob : public CarryJob {
public:
    bool Bind() override {
        rig = ExcavatorAnimatorController::instance();
        bucket = RockDigAndDropController::instance();
        grid = GenerateDirtGrid::instance();
        return rig && bucket && grid && TruckVolume(grid->rockTruck);
    }
    ExcavatorAnimatorController* Rig() override { return rig.Get(); }
    engine::Transform* Volume() override {
        RockDigAndDropController* b = bucket.Get();
        return b ? &b->transform() : nullptr;
    }
    engine::Transform* DropPoint() override {
        RockDigAndDropController* b = bucket.Get();
        return b ? b->rayCenter.Get() : nullptr;
    }
    bool Carrying() const override {
        const RockDigAndDropController* b = bucket.Get();
        return b && !b->IsEmpty();
    }
    bool Over() const override {
        const ScoreManager* score = ScoreManager::instance();
        return !bucket || !rig || !grid || (score && score->scoreCalculated);
    }
    std::optional<engine::Vector3> NextPick(engine::Vector3 near) override {
        const engine::Collider* truck = grid ? TruckVolume(grid->rockTruck) : nullptr;
        std::optional<engine::Vector3> best;
        float bestDistance = 1e9f;
        for (RockController* rock : engine::FindObjectsOfType<RockController>()) {
            const engine::Collider* collider = rock->GetComponent<engine::Collider>();
            if (!collider || !collider->isTrigger) continue;
            const engine::Vector3 p = rock->transform().position();
            if (truck) {
                const engine::Bounds b = truck->bounds();
                if (std::fabs(p.x - b.center.x) < b.extents.x && std::fabs(p.z - b.center.z) < b.extents.z) continue;
            }
            bool skip = false;
            for (const engine::Vector3& s : skipped) skip = skip || (s - p).magnitude() < 0.1f;
            if (skip) continue;
            const float dx = p.x - near.x, dz = p.z - near.z;
            const float d = dx * dx + dz * dz;
            if (d < bestDistance) bestDistance = d, best = p;
        }
        // A rock the bucket came up from empty is tried again once the others are done; the
        // machine may have stood in its own way the first time.
        if (!best && !skipped.empty() && retries < MaxRetries) {
            ++retries;
            skipped.clear();
            return NextPick(near);
        }
        return best;
    }
    void Skip(engine::Vector3 pick) override { skipped.push_back(pick); }
    engine::Vector3 DropTarget() override {
        const engine::Collider* truck = grid ? TruckVolume(grid->rockTruck) : nullptr;
        if (!truck) return {};
        const engine::Bounds b = truck->bounds();
        return {b.center.x, b.min().y, b.center.z};
    }
    // Just above the bed's sides: the arm tips no higher at a truck's distance.
    float Clearance() const override { return 0.3f; }

private:
    engine::Handle<ExcavatorAnimatorController> rig;
    engine::Handle<RockDigAndDropController> bucket;
    engine::Handle<GenerateDirtGrid> grid;
    std::vector<engine::Vector3> skipped;
    static constexpr int MaxRetries = 3;
    int retries = 0;
};

}  // namespace

void SortPilot::InstallForLevels(int seed) {
    static PilotInstaller installer([seed] {
        const GenerateDirtGrid* grid = GenerateDirtGrid::instance();
        if (!ExcavatorAnimatorController::instance() || !grid || !grid->rockTruck || !grid->dirtTruck) return;
        if (engine::FindObjectOfType<SortPilot>()) return;
        engine::SceneObject::Create("Autopilot")->AddComponent<SortPilot>()->seed = seed;
        engine::Log::Info("Autopilot: playing this level");
    });
}

void SortPilot::Update() {
    switch (current) {
        case Phase::Rocks: {
            if (!rocks) {
                CarryPilot* pilot = sceneObject().AddComponent<CarryPilot>();
                pilot->SetJob(std::make_shared<RockTruckJob>());
                rocks = pilot;
            }
            CarryPilot* pilot = rocks.Get();
            if (pilot && !pilot->Finished()) return;
            if (pilot) pilot->SetEnabled(false);
            const GenerateDirtGrid* grid = GenerateDirtGrid::instance();
            const engine::Collider* truck = grid ? TruckVolume(grid->dirtTruck) : nullptr;
            if (!truck) return;
            Autopilot* digger = sceneObject().AddComponent<Autopilot>();
            digger->seed = seed;
            // Over the middle of the dirt truck's bed, high enough to clear its sides.
            digger->DumpInto(truck->bounds().center + engine::Vector3{0, 1.5f, 0});
            dirt = digger;
            current = Phase::Dirt;
            break;
        }
        case Phase::Dirt:
            break;
    }
}

}  // namespace game
