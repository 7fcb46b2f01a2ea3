// The sprite shapes file: any text loads the good entries and reports the rest, and every
// shape loaded has a positive, finite size.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/log.h"
#include "engine/ui/sprites/sprite_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::SpriteRegistry::Reset();
    const auto result = engine::SpriteRegistry::LoadJson(text, "fuzz.json");
    if (!result.ok && result.loaded != 0) std::abort();
    for (const auto& name : engine::SpriteRegistry::Names()) {
        const engine::SpriteShape* shape = engine::SpriteRegistry::Find(name);
        if (!shape || !(shape->nativeSize.x > 0) || !(shape->nativeSize.y > 0) || !std::isfinite(shape->nativeSize.x) ||
            !std::isfinite(shape->nativeSize.y))
            std::abort();
    }
    return 0;
}
