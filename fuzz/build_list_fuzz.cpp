// The build list: any text in "build_list.json" gives the scene names or an error, and every
// name given is one the content folder can hold.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/log.h"
#include "engine/io/content.h"
#include "engine/io/text_file.h"
#include "fuzz/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        engine::Log::SetEchoToStderr(false);
        const auto made = ScratchFolder("build-list");
        engine::Content::SetRoot(made);
        return made;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!engine::TextFile::Write(folder / "build_list.json", text)) std::abort();
    if (const auto names = engine::Content::ReadBuildList()) {
        for (const auto& name : *names)
            if (!engine::Content::ScenePath(name)) std::abort();
    }
    return 0;
}
