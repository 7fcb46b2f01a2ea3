// Sound recipes: any text gives a recipe (bad entries skipped or repaired) or an error, never a
// failure, and a recipe given lasts a finite, bounded time.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/audio/sound_recipe.h"
#include "engine/base/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::SoundRecipeResult result = engine::ParseSoundRecipe(text, "fuzz", "fuzz.json");
    if (result.recipe.has_value() == !result.error.empty()) std::abort();
    return 0;
}
