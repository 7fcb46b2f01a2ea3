// Animation controllers: any text gives a controller (unusable entries skipped) or an error,
// never a failure.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/anim/animator_controller.h"
#include "engine/base/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = engine::AnimatorController::Parse(text, "fuzz.json");
    if (!parsed && parsed.error.empty()) std::abort();
    return 0;
}
