/*
 * Turns stored attempts into CSV text from a single table that pairs each heading with a function
 * making its cell. The header and the rows walk that same table, so they cannot fall out of step,
 * and a new column is one new entry. Cells are made as plain text first and quoted only while a
 * row is joined, so the cell functions need not care about commas or quotes. Writing the shared
 * history loads it, builds the whole text in memory and hands it over in one write.
 */
#include "game/report/history_export.h"

#include <cstdio>
#include <functional>

#include "engine/base/log.h"
#include "engine/io/text_file.h"

namespace game {
namespace {

// Fixed decimals, so 2.5 with two of them gives "2.50". The result holds at most 63 characters.
std::string Number(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Cycles of 12.5 and 9 give "12.50;9.00". The separator is not a comma, so the list by itself does
// not force quoting. An attempt without cycles gives "none" and not a blank cell.
template <class F>
std::string JoinCycles(const AttemptMetrics& m, F value) {
    std::string out;
    for (const CycleMetrics& c : m.cycles) {
        if (!out.empty()) out += ';';
        out += Number(value(c), 2);
    }
    return out.empty() ? "none" : out;
}

// Cycles of 12.5 and 9 give 21.5 / 2, written "10.75". No cycles gives "0.00", which avoids
// dividing by zero and keeps the column numeric, unlike the "none" of the lists.
template <class F>
std::string MeanOf(const AttemptMetrics& m, F value) {
    if (m.cycles.empty()) return Number(0.0, 2);
    double sum = 0.0;
    for (const CycleMetrics& c : m.cycles) sum += value(c);
    return Number(sum / static_cast<double>(m.cycles.size()), 2);
}

// A cell is wrapped only if it holds a comma, a quote or a line feed, and quotes inside are
// doubled: say "hi" becomes "say ""hi""". Other cells pass through unchanged.
std::string Quoted(const std::string& cell) {
    if (cell.find_first_of(",\"\n") == std::string::npos) return cell;
    std::string out = "\"";
    for (char ch : cell) {
        if (ch == '"') out += '"';
        out += ch;
    }
    return out + '"';
}

// The name is a bare pointer, so it must be a string literal or something else that lives as long
// as the table.
struct Column {
    const char* name;
    std::function<std::string(const StoredAttempt&)> value;
};

// Built on first use and then shared. The order of entries is the order of columns, so inserting
// one in the middle shifts the columns after it for whoever reads the file by position.
const std::vector<Column>& Table() {
    static const std::vector<Column> columns = {
        {"attempt (number)", [](const StoredAttempt& a) { return std::to_string(a.number); }},
        {"stored at (UTC)", [](const StoredAttempt& a) { return a.storedAt; }},
        {"level (key)", [](const StoredAttempt& a) { return a.metrics.level; }},
        {"controls (scheme)", [](const StoredAttempt& a) { return a.metrics.controls; }},
        {"outcome (Finished/Crashed/WaterMain)", [](const StoredAttempt& a) { return a.metrics.outcome; }},
        {"stars (0-3)", [](const StoredAttempt& a) { return std::to_string(a.metrics.stars); }},
        {"correct star (0/1)", [](const StoredAttempt& a) { return std::to_string(a.metrics.correctStar); }},
        {"time star (0/1)", [](const StoredAttempt& a) { return std::to_string(a.metrics.timeStar); }},
        {"damage star (0/1)", [](const StoredAttempt& a) { return std::to_string(a.metrics.damageStar); }},
        {"duration (s)", [](const StoredAttempt& a) { return Number(a.metrics.durationSeconds, 2); }},
        {"dig cycles (count)", [](const StoredAttempt& a) { return std::to_string(a.metrics.CycleCount()); }},
        {"mean cycle time (s)", [](const StoredAttempt& a) { return Number(a.metrics.MeanCycleSeconds(), 2); }},
        {"mean dig (s)",
         [](const StoredAttempt& a) { return MeanOf(a.metrics, [](const CycleMetrics& c) { return c.digSeconds; }); }},
        {"mean swing loaded (s)",
         [](const StoredAttempt& a) {
             return MeanOf(a.metrics, [](const CycleMetrics& c) { return c.swingLoadedSeconds; });
         }},
        {"mean dump (s)",
         [](const StoredAttempt& a) { return MeanOf(a.metrics, [](const CycleMetrics& c) { return c.dumpSeconds; }); }},
        {"mean swing back (s)",
         [](const StoredAttempt& a) {
             return MeanOf(a.metrics, [](const CycleMetrics& c) { return c.swingBackSeconds; });
         }},
        {"mean fill at lift-off (% of max fill)",
         [](const StoredAttempt& a) { return Number(a.metrics.MeanFillPercent(), 1); }},
        {"mean swing angle (deg)", [](const StoredAttempt& a) { return Number(a.metrics.MeanSwingDegrees(), 1); }},
        {"units dropped (count)", [](const StoredAttempt& a) { return std::to_string(a.metrics.unitsDropped); }},
        {"units spilled (count)", [](const StoredAttempt& a) { return std::to_string(a.metrics.unitsSpilled); }},
        {"spillage (% of units dropped)", [](const StoredAttempt& a) { return Number(a.metrics.SpillPercent(), 1); }},
        {"idle time (s)", [](const StoredAttempt& a) { return Number(a.metrics.idleSeconds, 2); }},
        {"damage (points)", [](const StoredAttempt& a) { return Number(a.metrics.damagePoints, 2); }},
        {"damage events (count)", [](const StoredAttempt& a) { return std::to_string(a.metrics.damage.size()); }},
        {"damage hits (what@s)",
         [](const StoredAttempt& a) {
             std::string out;
             for (const DamageEvent& e : a.metrics.damage) {
                 if (!out.empty()) out += ';';
                 out += e.what + "@" + Number(e.atSeconds, 2);
             }
             return out.empty() ? std::string("none") : out;
         }},
        {"closest to buried utility (m)",
         [](const StoredAttempt& a) {
             // Says "none" when there is no utility, so the stored distance is not taken for a
             // measured one.
             return a.metrics.HasUtility() ? Number(a.metrics.closestUtilityMeters, 2) : std::string("none");
         }},
        {"moving time (s)", [](const StoredAttempt& a) { return Number(a.metrics.movingSeconds, 2); }},
        {"two or more motions (% of moving time)",
         [](const StoredAttempt& a) { return Number(100.0 * a.metrics.multiMotionShare, 1); }},
        {"cycle times (s list)",
         [](const StoredAttempt& a) {
             // This list and the two after it go through the cycles in the same order, so the
             // third value in each belongs to the third cycle.
             return JoinCycles(a.metrics, [](const CycleMetrics& c) { return c.TotalSeconds(); });
         }},
        {"cycle fill at lift-off (% list)",
         [](const StoredAttempt& a) {
             return JoinCycles(a.metrics, [](const CycleMetrics& c) { return c.fillAtLiftOffPercent; });
         }},
        {"cycle swing angles (deg list)",
         [](const StoredAttempt& a) {
             return JoinCycles(a.metrics, [](const CycleMetrics& c) { return c.swingDegrees; });
         }},
    };
    return columns;
}

}  // namespace

std::vector<std::string> HistoryExport::Columns() {
    std::vector<std::string> names;
    for (const Column& c : Table()) names.emplace_back(c.name);
    return names;
}

// With no attempts the text is the header line alone. Every line, the last included, ends in a
// line feed.
std::string HistoryExport::Csv(const std::vector<StoredAttempt>& attempts) {
    std::string out;
    for (const Column& c : Table()) out += (out.empty() ? "" : ",") + Quoted(c.name);
    out += '\n';
    for (const StoredAttempt& a : attempts) {
        std::string row;
        // The comma depends on the row having text already, which works because the first column
        // is the attempt number and never blank. A column that can be blank must not be moved to
        // the front, or the comma after it would be lost.
        for (const Column& c : Table()) row += (row.empty() ? "" : ",") + Quoted(c.value(a));
        out += row + '\n';
    }
    return out;
}

// An empty history is not a failure: it writes a file with just the header and returns true.
bool HistoryExport::WriteShared(const std::filesystem::path& file) {
    const std::vector<StoredAttempt> attempts = AttemptHistory::Shared().Load();
    if (!engine::TextFile::Write(file, Csv(attempts))) {
        engine::Log::Error("History: cannot write " + file.string());
        return false;
    }
    engine::Log::Info("History: " + std::to_string(attempts.size()) +
                      (attempts.size() == 1 ? " attempt" : " attempts") + " written to " + file.string());
    return true;
}

}  // namespace game
