#pragma once

namespace game {

// What a bucket on the machine carries, as the objectives see it: a delivery counts only once
// the machine has let go of its load. The dirt bucket and the rock bucket implement it.
enum class LoadKind { Dirt, Rocks };

class LoadCarrier {
public:
    virtual ~LoadCarrier() = default;
    virtual LoadKind CarriedKind() const = 0;
    // Holds at least one unit.
    virtual bool IsCarrying() const = 0;
    // How full it is, 0..1 (a carrier that cannot tell says full while carrying).
    virtual float LoadShare() const { return IsCarrying() ? 1.0f : 0.0f; }
};

}  // namespace game
