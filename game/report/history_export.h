#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "game/report/attempt_history.h"

namespace game {

// The history as a spreadsheet: one row per attempt under a header that names each column with
// its unit. Lists (per-cycle values, hits) are written in one cell, separated by semicolons.
class HistoryExport {
public:
    // The CSV text of the attempts.
    static std::string Csv(const std::vector<StoredAttempt>& attempts);
    // Writes the shared history's attempts to file (atomically); false (logged) when it cannot.
    static bool WriteShared(const std::filesystem::path& file);
    // The header's column names, in order.
    static std::vector<std::string> Columns();
};

}  // namespace game
