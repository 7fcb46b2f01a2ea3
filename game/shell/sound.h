#pragma once
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/field_visitor.h"
#include "engine/core/object.h"

namespace game {

// One named sound of a scene's audio manager.
struct Sound {
    // The name code plays it by (exact match).
    std::string name;
    // Clip name in the clip library (a recipe in content/sounds/).
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    // Starts as soon as the manager is created (music).
    bool playOnCreation = false;
    // Made by the manager on creation.
    engine::Handle<engine::AudioSource> source;
    GB_RECORD(name, clip, volume, pitch, loop, playOnCreation, source)
};

}  // namespace game
