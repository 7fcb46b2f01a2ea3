/*
 * Tests reading, writing, moving and deleting whole text files, and the rules for where the data
 * folder lies and which names it accepts. Failures are expected as false or empty results, in
 * several cases with a logged warning. The tests work in a temporary folder on the real file
 * system, using POSIX permissions to force errors. The data folder path and the environment are
 * shared by the process, so the tests that change them put them back.
 */
#include "engine/io/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/io/data_folder.h"
#include "tests/support/temp_folder.h"

using namespace engine;

namespace {

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEchoToStderr(false); }
    testing_support::TempFolder folder;
};

TEST_F(TextFileTest, WriteReplacesAtomicallyAndLeavesNoTemporaryFiles) {
    const auto file = folder / "data.json";
    EXPECT_FALSE(TextFile::Read(file));
    ASSERT_TRUE(TextFile::Write(file, "first"));
    // Replacing a file through a temporary one creates a new file, so an unusual mode shows
    // whether the old permissions were carried over.
    chmod(file.c_str(), 0640);
    ASSERT_TRUE(TextFile::Write(file, "second, longer text"));
    EXPECT_EQ(TextFile::Read(file), "second, longer text");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"data.json"});
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";

    // A write that cannot be finished leaves the old file and no temporary behind.
    LogCapture log;
    // data.json is a file and cannot serve as a parent folder, so the write fails before any text
    // is stored.
    EXPECT_FALSE(TextFile::Write(file / "under-a-file.txt", "x"));
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    const auto blocked = folder / "blocked";
    ASSERT_TRUE(TextFile::Write(blocked / "inner.txt", "x"));
    // Mode 0500 forbids creating entries in the folder, so no temporary file can be made there
    // although inner.txt itself is writable.
    chmod(blocked.c_str(), 0500);
    // Root is not held back by permission bits, so the write would succeed and the check would
    // fail.
    if (geteuid() != 0) {
        EXPECT_FALSE(TextFile::Write(blocked / "inner.txt", "y"));
        EXPECT_EQ(TextFile::Read(blocked / "inner.txt"), "x");
    }
    // Without write permission on the folder its contents could not be removed at cleanup.
    chmod(blocked.c_str(), 0700);
    std::vector<std::string> inner;
    for (const auto& e : std::filesystem::directory_iterator(blocked)) inner.push_back(e.path().filename().string());
    EXPECT_EQ(inner, std::vector<std::string>{"inner.txt"});
}

TEST_F(TextFileTest, AppendMoveDeleteExists) {
    const auto cache = folder / "request-cache.json";
    // The first Append creates the file; the second adds to its end.
    EXPECT_TRUE(TextFile::Append(cache, "{\"a\":1}\n"));
    EXPECT_TRUE(TextFile::Append(cache, "{\"b\":2}\n"));
    EXPECT_EQ(TextFile::Read(cache), "{\"a\":1}\n{\"b\":2}\n");

    const auto moved = folder / "42data.json";
    ASSERT_TRUE(TextFile::Write(moved, "other"));
    LogCapture log;
    EXPECT_FALSE(TextFile::Move(cache, moved)) << "an existing destination is kept";
    EXPECT_EQ(TextFile::Read(moved), "other");
    // The third argument allows an existing destination to be replaced.
    EXPECT_TRUE(TextFile::Move(cache, moved, true));
    EXPECT_FALSE(TextFile::Exists(cache));
    EXPECT_EQ(TextFile::Read(moved), "{\"a\":1}\n{\"b\":2}\n");
    EXPECT_FALSE(TextFile::Move(cache, folder / "x")) << "nothing to move";

    EXPECT_TRUE(TextFile::Delete(moved));
    EXPECT_FALSE(TextFile::Exists(moved));
    EXPECT_TRUE(TextFile::Delete(moved)) << "deleting a missing file is not an error";
    EXPECT_FALSE(TextFile::Exists(folder.path)) << "a folder is not a text file";
}

TEST_F(TextFileTest, DataFolderFilesStayInsideTheFolder) {
    DataFolder::SetPath(folder / "data");
    EXPECT_EQ(DataFolder::Path(), folder / "data");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "data"));
    EXPECT_EQ(DataFolder::File("data.json"), folder / "data" / "data.json");
    // Names may lead into subfolders as long as they stay below the data folder.
    EXPECT_EQ(DataFolder::File("cache/req.json"), folder / "data" / "cache" / "req.json");
    LogCapture log;
    // The last name enters a and then climbs two levels, ending one above the folder, so looking
    // at the first part alone would miss it. Each refused name logs one warning.
    for (const char* bad : {"", "/etc/passwd", "../outside.json", "a/../../b"})
        EXPECT_FALSE(DataFolder::File(bad)) << bad;
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 4);
    DataFolder::SetPath({});
}

TEST_F(TextFileTest, DefaultDataFolderFollowsXdg) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Keep a copy, because setenv may invalidate the text that getenv returned. After that the old
    // pointer is only tested for null.
    const std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", folder.path.c_str(), 1);
    EXPECT_EQ(DataFolder::DefaultPath(), folder / "groundbreaker");
    // A relative value must not lead to a relative data folder. The fallback depends on the
    // machine, so only its last part and its being absolute are checked.
    setenv("XDG_DATA_HOME", "relative/path", 1);
    EXPECT_EQ(DataFolder::DefaultPath().filename(), "groundbreaker");
    EXPECT_TRUE(DataFolder::DefaultPath().is_absolute());
    if (oldXdg)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace
