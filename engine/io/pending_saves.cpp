/*
 * Holds the text of files that could not be written, in one map keyed by path, until WriteAll gets
 * them to disk or Drop forgets them. Files that fail again stay in the map for another try.
 */
#include "engine/io/pending_saves.h"

#include <map>

#include "engine/base/log.h"
#include "engine/io/text_file.h"

namespace engine {
namespace {

std::map<std::filesystem::path, std::string>& Kept() {
    static std::map<std::filesystem::path, std::string> kept;
    return kept;
}

}  // namespace

void PendingSaves::Keep(const std::filesystem::path& file, std::string text) { Kept()[file] = std::move(text); }

void PendingSaves::Drop(const std::filesystem::path& file) { Kept().erase(file); }

bool PendingSaves::Has(const std::filesystem::path& file) { return Kept().contains(file); }

bool PendingSaves::WriteAll() {
    auto& kept = Kept();
    for (auto it = kept.begin(); it != kept.end();) {
        if (TextFile::Write(it->first, it->second)) {
            Log::Info("Saved " + it->first.string() + " after an earlier failure");
            // erase returns the next entry; the iterator to the erased one is no longer valid to
            // advance.
            it = kept.erase(it);
        } else {
            Log::Error("Could not save " + it->first.string() + "; what it should hold is lost when the game ends");
            ++it;
        }
    }
    return kept.empty();
}

void PendingSaves::Clear() { Kept().clear(); }

}  // namespace engine
