#pragma once
#include <optional>

#include "engine/math/vector.h"

namespace engine {
class Transform;
}

namespace game {

class ExcavatorAnimatorController;

// What a carry pilot plays: a job of loads picked up one place and tipped out at another (rocks
// into planters, a ball over the hoop). The job knows the level's pieces; the pilot only moves
// the arm.
class CarryJob {
public:
    virtual ~CarryJob() = default;
    // Finds the level's pieces; false while they are not there (the pilot waits).
    virtual bool Bind() = 0;
    virtual ExcavatorAnimatorController* Rig() = 0;
    // The bucket's trigger volume (a child of the bucket bone, with its box) and the point its
    // loads leave from.
    virtual engine::Transform* Volume() = 0;
    virtual engine::Transform* DropPoint() = 0;
    // The bucket holds a load.
    virtual bool Carrying() const = 0;
    // The level is rated, or its pieces have gone: nothing more to play.
    virtual bool Over() const = 0;
    // Where the middle of the bucket's volume goes to pick up the next load, nearest to a world
    // point; empty when nothing is left to pick.
    virtual std::optional<engine::Vector3> NextPick(engine::Vector3 near) = 0;
    // A pick that came up empty: not tried again.
    virtual void Skip(engine::Vector3 pick) = 0;
    // Nothing to pick now, but the job is not over: a load is still on its way back (a missed
    // ball) or a shot is still rolling. The pilot waits with the sticks let go and asks again.
    virtual bool Waiting() const { return false; }
    // Where the load must fall, and how far above it the bucket tips.
    virtual engine::Vector3 DropTarget() = 0;
    virtual float Clearance() const = 0;
};

}  // namespace game
