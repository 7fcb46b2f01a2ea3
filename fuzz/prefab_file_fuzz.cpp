// Prefab files: any text in a prefab file must give the prefab or its problems, never a
// failure, whether the prefab is asked for directly or named by a scene.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/io/text_file.h"
#include "engine/reflect/prefab_library.h"
#include "engine/reflect/scene_file.h"
#include "fuzz/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        engine::Log::SetEchoToStderr(false);
        return ScratchFolder("prefab-file");
    }();
    ClearFolder(folder);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!engine::TextFile::Write(folder / "Fuzz.json", text)) std::abort();
    engine::PrefabLibrary::SetFolder(folder);
    std::vector<std::string> problems;
    engine::SceneObject* prefab = engine::PrefabLibrary::Get("Fuzz", &problems);
    if (!prefab == problems.empty()) std::abort();
    const auto used = engine::SceneFile::LoadText(
        R"({"objects": [{"prefab": "Fuzz"}, {"prefab": "Fuzz", "name": "B"}]})", "scenes/UsesFuzz.json");
    if (used.ok != (prefab != nullptr)) std::abort();
    engine::PrefabLibrary::Clear();
    engine::Runtime::Reset();
    return 0;
}
