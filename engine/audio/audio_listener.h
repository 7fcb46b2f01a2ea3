#pragma once
#include "engine/core/component.h"

namespace engine {

// The ears of the scene (on the camera), and the game-wide master controls.
class AudioListener final : public Component {
    GB_COMPONENT(AudioListener, Component)
public:
    // Master volume 0..1 over every source; applied at the end of each frame.
    static inline float volume = 1.0f;
    // While true, every source that does not ignore the listener's pause holds where it is.
    static inline bool pause = false;
    // The player's volumes 0..1, over `volume` (which the sound switch sets): every source, the
    // sources marked as music, and every other source.
    static inline float masterSetting = 1.0f;
    static inline float musicSetting = 1.0f;
    static inline float effectsSetting = 1.0f;
};

}  // namespace engine
