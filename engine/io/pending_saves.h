#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Files the game could not write (a full disk, a read-only folder), kept as the text they
// should hold so a later save or the exit can write them still. A store adds its file when a
// save fails and drops it when one succeeds; the runners call WriteAll on the way out and
// exit non-zero when something is still unsaved.
class PendingSaves {
public:
    // Keeps text as what file should hold, replacing any text kept for it before.
    static void Keep(const std::filesystem::path& file, std::string text);
    // Forgets file (its contents are on disk now).
    static void Drop(const std::filesystem::path& file);
    static bool Has(const std::filesystem::path& file);
    // Writes every file kept; those written are dropped, each failure is logged as an error.
    // True when nothing is left unsaved.
    static bool WriteAll();
    // Forgets every file (tests).
    static void Clear();
};

}  // namespace engine
