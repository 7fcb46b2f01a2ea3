// The settings file: any text in "settings.json" must give stored values or the defaults (the
// file moved aside), never a failure, and what is kept must save and read back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/log.h"
#include "engine/io/data_folder.h"
#include "engine/io/player_prefs.h"
#include "engine/io/text_file.h"
#include "fuzz/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        engine::Log::SetEchoToStderr(false);
        const auto made = ScratchFolder("settings-file");
        engine::DataFolder::SetPath(made);
        return made;
    }();
    ClearFolder(folder);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!engine::TextFile::Write(folder / "settings.json", text)) std::abort();
    engine::PlayerPrefs::Reload();
    const std::string before = engine::PlayerPrefs::GetString("Name", "-");
    const int controls = engine::PlayerPrefs::GetInt("Controls", -7);
    // A change makes the store write its file; the file then reads back to the same values.
    engine::PlayerPrefs::SetString("FuzzMark", "x");
    if (!engine::PlayerPrefs::Save()) std::abort();
    engine::PlayerPrefs::Reload();
    if (engine::PlayerPrefs::GetString("Name", "-") != before ||
        engine::PlayerPrefs::GetInt("Controls", -7) != controls || engine::PlayerPrefs::GetString("FuzzMark") != "x")
        std::abort();
    return 0;
}
