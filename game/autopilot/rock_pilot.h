#pragma once
#include <vector>

#include "engine/core/object.h"
#include "game/autopilot/carry_job.h"

namespace game {

class BucketRockStatusChecker;
class RockDigAndDropController;

// The rock job for the carry pilot: the rocks lying on the site go one by one into the target
// buckets (the park's planters), each filled to its target before the next; a rock that missed
// and came to rest on the ground is picked up again.
class RockPilot : public CarryJob {
public:
    // From now on every scene loaded with a rig and a rock bucket but no dirt grid gets a carry
    // pilot playing this job.
    static void InstallForLevels();

    bool Bind() override;
    ExcavatorAnimatorController* Rig() override;
    engine::Transform* Volume() override;
    engine::Transform* DropPoint() override;
    bool Carrying() const override;
    bool Over() const override;
    std::optional<engine::Vector3> NextPick(engine::Vector3 near) override;
    void Skip(engine::Vector3 pick) override;
    engine::Vector3 DropTarget() override;
    float Clearance() const override { return 0.8f; }

private:
    // The rock lies inside one of the targets already.
    bool InTarget(engine::Vector3 p) const;

    engine::Handle<ExcavatorAnimatorController> rig;
    engine::Handle<RockDigAndDropController> bucket;
    std::vector<engine::Handle<BucketRockStatusChecker>> targets;
    std::vector<engine::Vector3> skipped;
};

}  // namespace game
