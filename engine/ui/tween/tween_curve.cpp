/*
 * Evaluates a keyed curve: times outside the keys return the end values, and times inside are
 * blended from the two surrounding keys and their facing tangents.
 */
#include "engine/ui/tween/tween_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

TweenCurve TweenCurve::Linear() {
    TweenCurve c;
    c.keys = {{.time = 0, .value = 0, .inTangent = 0, .outTangent = 1},
              {.time = 1, .value = 1, .inTangent = 1, .outTangent = 0}};
    return c;
}

float TweenCurve::Evaluate(float t) const {
    if (keys.empty()) return t;
    if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Keys are expected in time order; take the first segment that holds t.
    size_t i = 1;
    while (i < keys.size() - 1 && t > keys[i].time) ++i;
    const TweenCurveKey& a = keys[i - 1];
    const TweenCurveKey& b = keys[i];
    const float dt = b.time - a.time;
    // Negated so that a NaN gap also returns here, before the division.
    if (!(dt > 0)) return b.value;
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time, hence the dt factor. Linear() at 0.25 sums 0.140625 +
    // 0.15625 - 0.046875 = 0.25.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
