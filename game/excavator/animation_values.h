#pragma once
#include <string>

#include "engine/core/field_visitor.h"

namespace game {

// Which direction stays allowed while a motion is blocked: Max keeps the way toward 0 open,
// Min the way toward 1.
GB_ENUM(ConstraintType, Min, Max)

// One motion channel of the rig: an animation state whose normalized time is the motion's
// position (0 = one end, 1 = the other).
struct AnimationValues {
    // Name of the animation state that shows this motion.
    std::string clipName;
    // Animation-controller layer of that state.
    int layer = 0;
    // Normalized-time units per second at full joystick deflection.
    float maxSpeed = 0.0f;
    // Position taken when the level starts.
    float startTime = 0.0f;
    GB_RECORD(clipName, layer, maxSpeed, startTime)

    // Current position; normally 0..1 (a looping swing may leave that range).
    float NormalizedTime() const { return normalizedTime; }
    void SetNormalizedTime(float value) { normalizedTime = value; }

private:
    float normalizedTime = 0.0f;
};

}  // namespace game
