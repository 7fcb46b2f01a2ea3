/*
 * Registers the listener component, whose settings are static and so game-wide.
 */
#include "engine/audio/audio_listener.h"

#include "engine/core/component_registry.h"

namespace engine {

GB_REGISTER_COMPONENT(AudioListener);

}  // namespace engine
