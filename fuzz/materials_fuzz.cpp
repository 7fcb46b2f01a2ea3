// The materials file: any text loads the good materials and warns about the rest, and a lookup
// always answers with a material.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/log.h"
#include "engine/render/material.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::MaterialLibrary::Reset();
    engine::MaterialLibrary::LoadJson(text, "fuzz.json");
    if (!engine::MaterialLibrary::Get("Dirt") || !engine::MaterialLibrary::Default()) std::abort();
    return 0;
}
