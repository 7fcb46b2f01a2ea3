#pragma once
#include <vector>

#include "engine/core/field_visitor.h"

namespace engine {

struct TweenCurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    GB_RECORD(time, value, inTangent, outTangent)
};

// A curve through keys, cubic Hermite between them by the keys' tangents, flat before the
// first key and after the last. A curve without keys is unset.
struct TweenCurve {
    std::vector<TweenCurveKey> keys;
    GB_RECORD(keys)

    // Keys (0, 0) and (1, 1) with tangents 1: every value maps to itself.
    static TweenCurve Linear();
    bool IsSet() const { return !keys.empty(); }
    float Evaluate(float t) const;
};

}  // namespace engine
