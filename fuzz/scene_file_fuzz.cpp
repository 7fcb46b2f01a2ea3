// Scene files: any text must build a scene or report problems and build nothing, with every
// component type of the game available to name. Checking must agree with loading.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/reflect/prefab_library.h"
#include "engine/reflect/scene_file.h"
#include "fuzz/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        engine::Log::SetEchoToStderr(false);
        const auto made = ScratchFolder("scene-file");
        engine::PrefabLibrary::SetFolder(made);
        return made;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::SceneFileResult result = engine::SceneFile::LoadText(text, "scenes/Fuzz.json");
    if (result.ok != result.problems.empty()) std::abort();
    engine::Runtime::Reset();
    return 0;
}
