#pragma once

#include "engine/core/field_visitor.h"

namespace Tarkel::Jobyard {

// A language of the platform's texts; the value is also its index in a text entry.
GB_ENUM(Language, ENGLISH, SPANISH)

}  // namespace Tarkel::Jobyard
