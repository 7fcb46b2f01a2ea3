#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Text files as UTF-8 bytes. Failures are logged as warnings and reported by the result.
class TextFile {
public:
    // The whole file; nullopt when it does not exist (silently) or cannot be read (warning).
    [[nodiscard]] static std::optional<std::string> Read(const std::filesystem::path& file);
    // Replaces the file atomically: the text goes to a temporary file in the same folder,
    // which is flushed to disk and renamed over the old one, so a reader or a crash sees
    // either the old or the new contents, never a mix. Creates missing parent folders.
    [[nodiscard]] static bool Write(const std::filesystem::path& file, std::string_view text);
    // Write, with the file readable and writable by its owner only (0600), whatever it was before:
    // for files that hold a secret, such as a sign-in token.
    [[nodiscard]] static bool WritePrivate(const std::filesystem::path& file, std::string_view text);
    // Adds text at the end, creating the file when missing, and flushes it to disk.
    [[nodiscard]] static bool Append(const std::filesystem::path& file, std::string_view text);
    // Renames from to to. An existing destination is kept (false) unless replace is set.
    [[nodiscard]] static bool Move(const std::filesystem::path& from, const std::filesystem::path& to,
                                   bool replace = false);
    // Removes the file; true when it is gone afterwards, also when it never existed.
    [[nodiscard]] static bool Delete(const std::filesystem::path& file);
    static bool Exists(const std::filesystem::path& file);
    // Deletes the temporary files that a Write of file killed half-way left beside it
    // (".<name>.tmp-*"). Only for when no other Write of file can be under way, as at start.
    static void RemoveStaleTemporaries(const std::filesystem::path& file);

private:
    static bool Replace(const std::filesystem::path& file, std::string_view text, bool ownerOnly);
};

}  // namespace engine
