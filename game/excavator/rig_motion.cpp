/*
 * Stateless steps for one channel value: add the input, then clamp. A blocked direction is closed
 * by using the present t as one end of the clamp, so the motion can back out but not go further.
 */
#include "game/excavator/rig_motion.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace game {

using engine::Mathf::Clamp;

float RigMotion::LinearStep(float t, float delta, bool blocked, ConstraintType constraint) {
    const float n = t + delta;
    if (!blocked) return Clamp(n, 0.0f, 1.0f);
    // From 0.6, a delta of 0.1 stays at 0.6 while -0.1 gives 0.5.
    if (constraint == ConstraintType::Max) return Clamp(n, 0.0f, t);
    return Clamp(n, t, 1.0f);
}

float RigMotion::SwingStep(float t, float d, bool leftCanMove, bool rightCanMove, bool loopRotation) {
    if (rightCanMove && leftCanMove) {
        t -= d;
        if (!loopRotation) t = Clamp(t, 0.0f, 1.0f);
    }
    // With only the right blocked, from 0.5 a d of 0.1 changes nothing and -0.1 gives 0.6.
    if (!rightCanMove) t = Clamp(t - d, t, loopRotation ? 1000.0f : 1.0f);
    if (!leftCanMove) t = Clamp(t - d, loopRotation ? -1000.0f : 0.0f, t);
    return t;
}

float RigMotion::AlternateSwingStep(float t, float d, bool leftCanMove, bool rightCanMove) {
    if (rightCanMove && leftCanMove) return Clamp(t - d, 0.0f, 1.0f);
    if (rightCanMove) return Clamp(t - d, 0.0f, t);
    return Clamp(t - d, t, 1.0f);
}

float RigMotion::DeadZone(float value, float radius) { return std::fabs(value) < radius ? 0.0f : value; }

}  // namespace game
