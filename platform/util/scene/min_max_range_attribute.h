#pragma once

namespace Tarkel::Jobyard {

// Marks a float pair as a range between two limits for the scene editor; no effect at run time.
struct MinMaxRangeAttribute {
    float minLimit = 0.0f;
    float maxLimit = 0.0f;
    constexpr MinMaxRangeAttribute(float minLimit_, float maxLimit_) : minLimit(minLimit_), maxLimit(maxLimit_) {}
};

}  // namespace Tarkel::Jobyard
