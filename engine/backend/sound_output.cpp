/*
 * Hands the opening of sound output to AudioSystem and returns its result.
 */
#include "engine/backend/sound_output.h"

#include "engine/audio/audio_system.h"

namespace engine::backend {

bool OpenSoundOutput() { return AudioSystem::OpenDefaultDevice(); }

}  // namespace engine::backend
