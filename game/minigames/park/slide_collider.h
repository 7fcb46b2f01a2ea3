#pragma once
#include "engine/core/field_visitor.h"

namespace game {

// The three looks of the playground slide, whole to wrecked; each has its own hit volume.
GB_ENUM(SlideCollider, Slide1, Slide2, Slide3)

}  // namespace game
