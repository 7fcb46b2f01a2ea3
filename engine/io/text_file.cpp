// Atomic replace: write a temporary file next to the target (same file system, so rename is
// atomic), fsync it, rename it over the target, then fsync the folder so the rename itself
// survives a power cut. The temporary is removed on every failure path.
#include "engine/io/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/base/log.h"

namespace engine {
namespace {

// Reads errno at the moment of the call, so it has to run before another system call can replace
// the reason.
std::string ErrnoText() { return std::strerror(errno); }

// write may take fewer bytes than offered, so the loop goes on from where it stopped: if 4 of 10
// bytes are taken, p moves by 4 and left becomes 6. Empty text succeeds without a write.
bool WriteAll(int fd, std::string_view text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal arrived before any byte was written; the same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Best effort: callers have already renamed the file, so a failure here is not reported. An empty
// folder stands for the working directory.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool EnsureParent(const std::filesystem::path& file) {
    const auto parent = file.parent_path();
    // A bare file name lies in the working directory, so there is nothing to create.
    if (parent.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    // The check is on ec and not on the return value, because create_directories also returns
    // false when the folder already exists.
    if (ec) {
        Log::Warning("Cannot create folder " + parent.string() + ": " + ec.message());
        return false;
    }
    return true;
}

// Write's temporary files for file start with this.
std::string TemporaryPrefix(const std::filesystem::path& file) { return "." + file.filename().string() + ".tmp-"; }

}  // namespace

std::optional<std::string> TextFile::Read(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) return std::nullopt;
    if (!std::filesystem::is_regular_file(status)) {
        Log::Warning("Cannot read " + file.string() + ": it is not a file");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Warning("Cannot open " + file.string() + " for reading: " + ErrnoText());
        return std::nullopt;
    }
    std::ostringstream text;
    // For an empty file nothing is inserted, which sets failbit on text but not on in; the result
    // is then an empty string, not nullopt.
    text << in.rdbuf();
    if (in.bad()) {
        Log::Warning("Cannot read " + file.string());
        return std::nullopt;
    }
    return std::move(text).str();
}

bool TextFile::Write(const std::filesystem::path& file, std::string_view text) { return Replace(file, text, false); }

bool TextFile::WritePrivate(const std::filesystem::path& file, std::string_view text) {
    return Replace(file, text, true);
}

bool TextFile::Replace(const std::filesystem::path& file, std::string_view text, bool ownerOnly) {
    // A path such as "saves/" has no last component and so no name to rename onto.
    if (file.filename().empty()) {
        Log::Warning("Cannot write a file without a name: " + file.string());
        return false;
    }
    if (!EnsureParent(file)) return false;
    // For "saves/a.txt" this is "saves/.a.txt.tmp-XXXXXX". mkostemp overwrites the six X in place,
    // hence the writable, null-terminated copy. RemoveStaleTemporaries relies on the same prefix.
    std::string pattern = (file.parent_path() / (TemporaryPrefix(file) + "XXXXXX")).string();
    std::vector<char> tempName(pattern.begin(), pattern.end());
    tempName.push_back('\0');
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) {
        Log::Warning("Cannot create a temporary file for " + file.string() + ": " + ErrnoText());
        return false;
    }
    // Keep the permissions of the file being replaced; new files get the user's umask.
    struct stat existing {};
    // The mode is set on the temporary before the rename, so the target never appears under its
    // name with other permissions. mkostemp creates files as 0600, and fchmod is not reduced by
    // the umask.
    if (ownerOnly) {
        ::fchmod(fd, 0600);
    } else if (::stat(file.c_str(), &existing) == 0) {
        ::fchmod(fd, existing.st_mode & 07777);
    } else {
        // The umask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // incomplete contents. After a failed write fsync is skipped, which keeps the errno of the
    // write.
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    // Saved now because close may change errno.
    const std::string reason = written ? std::string() : ErrnoText();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        // If written is true, close was the call that failed, so errno is read afresh.
        Log::Warning("Cannot write " + file.string() + ": " + (written ? ErrnoText() : reason));
        ::unlink(tempName.data());
        return false;
    }
    if (::rename(tempName.data(), file.c_str()) != 0) {
        Log::Warning("Cannot replace " + file.string() + ": " + ErrnoText());
        ::unlink(tempName.data());
        return false;
    }
    SyncFolder(file.parent_path());
    return true;
}

// Works on the file in place, unlike Replace, so a failure can leave part of the text behind.
// O_APPEND puts each write at the current end, and 0666, reduced by the umask, applies only when
// the file is created.
bool TextFile::Append(const std::filesystem::path& file, std::string_view text) {
    if (!EnsureParent(file)) return false;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        Log::Warning("Cannot open " + file.string() + " for appending: " + ErrnoText());
        return false;
    }
    const bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    if (!ok) Log::Warning("Cannot append to " + file.string() + ": " + ErrnoText());
    ::close(fd);
    return ok;
}

bool TextFile::Move(const std::filesystem::path& from, const std::filesystem::path& to, bool replace) {
    std::error_code ec;
    if (!std::filesystem::exists(from, ec)) {
        Log::Warning("Cannot move " + from.string() + ": it does not exist");
        return false;
    }
    // rename replaces an existing file without asking, so the destination has to be checked
    // beforehand.
    if (!replace && std::filesystem::exists(to, ec)) {
        Log::Warning("Cannot move " + from.string() + " to " + to.string() + ": the destination exists");
        return false;
    }
    if (!EnsureParent(to)) return false;
    if (::rename(from.c_str(), to.c_str()) == 0) {
        SyncFolder(to.parent_path());
        return true;
    }
    // EXDEV is the one failure that copying can get round. Read accepts only regular files, so a
    // folder cannot be moved this way.
    if (errno != EXDEV) {
        Log::Warning("Cannot move " + from.string() + " to " + to.string() + ": " + ErrnoText());
        return false;
    }
    // Different file systems: copy atomically, then remove the original.
    auto text = Read(from);
    // The original goes only once the copy is in place; a failed copy leaves it untouched. If only
    // the deletion fails, both files exist and the result is false.
    if (!text || !Write(to, *text)) return false;
    return Delete(from);
}

bool TextFile::Delete(const std::filesystem::path& file) {
    if (::unlink(file.c_str()) == 0 || errno == ENOENT) return true;
    Log::Warning("Cannot delete " + file.string() + ": " + ErrnoText());
    return false;
}

bool TextFile::Exists(const std::filesystem::path& file) {
    std::error_code ec;
    // False for a folder; a symbolic link is judged by what it points to.
    return std::filesystem::is_regular_file(file, ec);
}

void TextFile::RemoveStaleTemporaries(const std::filesystem::path& file) {
    const std::string prefix = TemporaryPrefix(file);
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    std::error_code ec;
    // A folder that cannot be opened sets ec and ends the loop without a message.
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix) || !it->is_regular_file()) continue;
        std::error_code removed;
        if (std::filesystem::remove(it->path(), removed))
            Log::Info("Removed " + it->path().string() + ", left by a save that did not finish");
        else
            Log::Warning("Cannot remove " + it->path().string() + ": " + removed.message());
    }
}

}  // namespace engine
