#pragma once
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_recipe.h"

namespace engine {

// Turns a recipe into a mono 16-bit clip at 44.1 kHz. The same recipe always gives the same
// samples (noise comes from the recipe's own seed, not the game's random source).
class SoundSynthesizer {
public:
    static std::shared_ptr<const AudioClip> Render(const SoundRecipe& recipe);
    // The mix before conversion to 16 bits, each sample within -1..1.
    static std::vector<float> RenderFloat(const SoundRecipe& recipe);
};

}  // namespace engine
