/*
 * Reads the engine's unscaled clock, converting the running total to float and passing the frame
 * time through.
 */
#include "platform/util/scene/real_time.h"

#include "engine/core/component_registry.h"
#include "engine/time/time.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(RealTime);

float RealTime::time() { return static_cast<float>(engine::Time::unscaledTime); }
float RealTime::deltaTime() { return engine::Time::unscaledDeltaTime; }

}  // namespace Tarkel::Jobyard
