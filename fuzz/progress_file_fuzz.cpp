// The progress file: whatever "data.json" holds after a crash, a hand edit or a full disk, the
// store must load it or keep it aside and start from the defaults, never fail, and always hold
// a list that it can write and read back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/io/data_folder.h"
#include "engine/io/text_file.h"
#include "engine/reflect/json_utility.h"
#include "fuzz/scratch_folder.h"
#include "game/shell/data_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        engine::Log::SetEchoToStderr(false);
        const auto made = ScratchFolder("progress-file");
        engine::DataFolder::SetPath(made);
        return made;
    }();
    ClearFolder(folder);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!engine::TextFile::Write(folder / "data.json", text)) std::abort();

    auto* store = engine::SceneObject::Create("Progress")->AddComponent<game::DataController>();
    store->InitialLoad();
    const game::Levels levels = store->GameData();
    for (const auto& level : levels.levels)
        if (level.numberOfStars < 0 || level.numberOfStars > 3) std::abort();
    const std::string written = engine::JsonUtility::ToJson(levels, true);
    const auto again = engine::JsonUtility::FromJson<game::Levels>(written);
    if (!again || engine::JsonUtility::ToJson(*again, true) != written) std::abort();
    engine::Runtime::Reset();
    return 0;
}
