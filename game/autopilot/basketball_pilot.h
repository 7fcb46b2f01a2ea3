#pragma once
#include <vector>

#include "engine/core/object.h"
#include "game/autopilot/carry_job.h"

namespace game {

class BasketballDigAndDropController;
class SwishChecker;

// The basketball job for the carry pilot: the nearest ball lying in the park is scooped and
// tipped out right above the middle of the hoop's rim; a ball that missed comes back where it
// was scooped and is thrown again. While the last balls are still in flight the pilot waits.
class BasketballPilot : public CarryJob {
public:
    // From now on every scene loaded with a rig and a basketball bucket gets a carry pilot
    // playing this job.
    static void InstallForLevels();

    bool Bind() override;
    ExcavatorAnimatorController* Rig() override;
    engine::Transform* Volume() override;
    engine::Transform* DropPoint() override;
    bool Carrying() const override;
    bool Over() const override;
    std::optional<engine::Vector3> NextPick(engine::Vector3 near) override;
    void Skip(engine::Vector3 pick) override;
    bool Waiting() const override;
    engine::Vector3 DropTarget() override;
    // The ball leaves the bucket this far above the rim, enough to clear it as the bucket tips.
    float Clearance() const override { return 0.35f; }

private:
    engine::Handle<ExcavatorAnimatorController> rig;
    engine::Handle<BasketballDigAndDropController> bucket;
    engine::Handle<SwishChecker> rim;
    std::vector<engine::Vector3> skipped;
};

}  // namespace game
