#pragma once
#include "engine/core/field_visitor.h"

namespace game {

// The motion the tutorial is teaching. None for the first seconds, then in this order (Bucket
// only under the Realistic scheme).
GB_ENUM(TutorialStep, None, Stick, Boom, Bucket, Rotate)

}  // namespace game
