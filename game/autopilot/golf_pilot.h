#pragma once
#include <vector>

#include "engine/core/object.h"
#include "game/autopilot/carry_job.h"

namespace game {

class GolfBallController;
class GolfWinController;
class RockDigAndDropController;

// The golf job for the carry pilot: first the fairway is cleared, every obstacle lying near the
// ball's line from its tee to the hole lifted out and dropped behind the machine, away from the
// hole; then the bucket comes down on the ball, whose club volume strikes it, and the pilot
// waits while the ball rolls.
class GolfPilot : public CarryJob {
public:
    // From now on every scene loaded with a rig, a rock bucket and a golf ball gets a carry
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
    bool Waiting() const override;
    engine::Vector3 DropTarget() override;
    float Clearance() const override { return 0.8f; }

    // How near the ball's line a rock is in its way, in metres.
    static constexpr float FairwayHalfWidth = 1.2f;

private:
    // The rock lies in the ball's way.
    bool OnFairway(engine::Vector3 p) const;

    engine::Handle<ExcavatorAnimatorController> rig;
    engine::Handle<RockDigAndDropController> bucket;
    engine::Handle<GolfBallController> ball;
    engine::Handle<GolfWinController> hole;
    engine::Vector3 tee;
    std::vector<engine::Vector3> skipped;
    bool struckTried = false;
};

}  // namespace game
