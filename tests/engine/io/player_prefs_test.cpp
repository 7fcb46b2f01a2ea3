/*
 * Checks a static key-value store that lives in memory and is kept as settings.json in the data
 * folder. Setters change memory only, Save writes the file, and Reload drops what is in memory and
 * reads the file again, which is how the tests imitate a restart. Each test gets a fresh data
 * folder from its fixture, since the store is shared by the whole process. The later tests put
 * damaged or odd files in place and check that the original text stays on disk.
 */
#include "engine/io/player_prefs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/io/data_folder.h"
#include "engine/io/text_file.h"
#include "tests/support/data_folder.h"

using namespace engine;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEchoToStderr(false); }
    testing_support::FreshDataFolder folder;
};

TEST_F(PlayerPrefsTest, ValuesSurviveARestart) {
    EXPECT_EQ(PlayerPrefs::GetInt("Controls", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("CamType", "orbit"), "orbit");
    // Asking for a key with a default does not store that default.
    EXPECT_FALSE(PlayerPrefs::HasKey("Controls"));

    PlayerPrefs::SetInt("Controls", 1);
    PlayerPrefs::SetFloat("Volume", 0.1f);
    PlayerPrefs::SetString("uuid", "0b5c\"quoted\"");
    PlayerPrefs::SetInt("Muted", 1);
    PlayerPrefs::DeleteKey("Muted");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"settings.json"});
    // The exact text matters: 0.1f is written as 0.1 and not as the longer value it has as a
    // double, quotes are escaped, and the deleted Muted leaves no trace.
    EXPECT_EQ(TextFile::Read(folder / "settings.json"),
              "{\n    \"Controls\": 1,\n    \"Volume\": 0.1,\n    \"uuid\": \"0b5c\\\"quoted\\\"\"\n}\n");

    PlayerPrefs::SetInt("Unsaved", 5);
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("Controls"), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("uuid"), "0b5c\"quoted\"");
    EXPECT_FALSE(PlayerPrefs::HasKey("Muted"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Unsaved")) << "a restart without Save loses only the unsaved change";
}

TEST_F(PlayerPrefsTest, KindsDoNotMixExceptIntAsFloat) {
    PlayerPrefs::SetString("CamType", "orbit");
    PlayerPrefs::SetInt("Job", 2);
    PlayerPrefs::SetFloat("Whole", 3.0f);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    // A stored value of another kind is treated like a missing one, so the caller's default comes
    // back. The one conversion allowed is reading an int as a float.
    EXPECT_EQ(PlayerPrefs::GetInt("CamType", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("Job"), 2.0f);
    EXPECT_EQ(PlayerPrefs::GetString("Job", "none"), "none");
    // This needs 3.0f to be written so that it can be told from the integer 3; otherwise Reload
    // would bring it back as an int.
    EXPECT_EQ(PlayerPrefs::GetInt("Whole", -1), -1) << "a whole float stays a float across the file";
    EXPECT_EQ(PlayerPrefs::GetFloat("Whole"), 3.0f);
    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("Job"));
}

TEST_F(PlayerPrefsTest, UnparsableFileIsMovedAsideWithAWarning) {
    // The text breaks off after a readable Controls value, which must not be picked up from the
    // damaged file.
    ASSERT_TRUE(TextFile::Write(folder / "settings.json", "{\"Controls\": 1, oops"));
    ASSERT_TRUE(TextFile::Write(folder / "data.json", "{\"levels\": []}"));
    LogCapture log;
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("Controls", 0), 0) << "the defaults take its place";
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines()[0].text.find("moved it to"), std::string::npos) << log.Lines()[0].text;

    auto entries = folder.Entries();
    ASSERT_EQ(entries.size(), 2u);
    // Reading the entries by index relies on the names coming back sorted, data.json before
    // settings.json.
    EXPECT_EQ(entries[0], "data.json");
    EXPECT_TRUE(entries[1].starts_with("settings.json.corrupt-")) << entries[1];
    EXPECT_EQ(TextFile::Read(folder / entries[1]), "{\"Controls\": 1, oops") << "the bad file is kept as it was";
    EXPECT_EQ(TextFile::Read(folder / "data.json"), "{\"levels\": []}") << "nothing else is touched";

    PlayerPrefs::SetInt("Controls", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("Controls"), 1);
    // The three are data.json, the new settings.json and the bad file kept aside.
    EXPECT_EQ(folder.Entries().size(), 3u);

    // A second corrupt file does not overwrite the first one kept aside.
    ASSERT_TRUE(TextFile::Write(folder / "settings.json", "[]"));
    // An empty array is valid JSON but holds no keys and values, so it is moved aside just like
    // broken text.
    PlayerPrefs::Reload();
    entries = folder.Entries();
    EXPECT_EQ(
        std::count_if(entries.begin(), entries.end(), [](auto& e) { return e.starts_with("settings.json.corrupt-"); }),
        2);
}

TEST_F(PlayerPrefsTest, DeepNestingAndNumbersBeyondADoubleAreUnparsable) {
    // 1e400 is beyond the largest double, about 1.8e308. The other two texts open 100000 arrays or
    // objects, which must end in a refusal and not in a stack overflow from recursive parsing.
    for (const std::string& text : {std::string(R"({"Controls": 1, "Volume": 1e400})"),
                                    R"({"Controls": 1, "Odd": )" + std::string(100000, '[') + "]}",
                                    R"({"Controls": 1, "Odd": )" + std::string(100000, '{') + "}"}) {
        // Only the first 40 characters go into the trace, as the nested texts are 100000
        // characters long.
        SCOPED_TRACE(text.substr(0, 40));
        // The rounds share one folder, and the check for a single entry below counts on starting
        // empty.
        for (const auto& entry : folder.Entries()) std::filesystem::remove(folder / entry);
        ASSERT_TRUE(TextFile::Write(folder / "settings.json", text));
        LogCapture log;
        PlayerPrefs::Reload();
        EXPECT_FALSE(PlayerPrefs::HasKey("Controls")) << "the defaults take its place";
        ASSERT_EQ(log.CountLevel(LogLevel::Warning), 1);
        EXPECT_NE(log.Lines()[0].text.find("moved it to"), std::string::npos) << log.Lines()[0].text;
        const auto entries = folder.Entries();
        // One entry means the bad file was renamed: a copy would have left settings.json there as
        // well.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(TextFile::Read(folder / entries[0]), text) << "the bad file is kept as it was";
    }
}

TEST_F(PlayerPrefsTest, UnsupportedValuesAreSkippedAndTheOriginalKept) {
    // This file parses, so its good key is kept. Odd is an array, Big exceeds the int limit of
    // 2147483647, and Huge fits a double but not a float, which ends near 3.4e38.
    ASSERT_TRUE(TextFile::Write(folder / "settings.json",
                                R"({"Controls": 1, "Odd": [1, 2], "Big": 99999999999, "Huge": 1e300})"));
    LogCapture log;
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("Controls"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Odd"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Big"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Huge")) << "no float holds it";
    // One more warning than there are skipped values, which number three.
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 4);
    EXPECT_EQ(folder.Entries().size(), 2u) << "a copy of the original sits beside the settings";
}

TEST_F(PlayerPrefsTest, ChangingTheDataFolderSavesAndSwitches) {
    // There is no Save after this on purpose: switching folders has to write the change.
    PlayerPrefs::SetInt("Job", 3);
    testing_support::TempFolder other;
    DataFolder::SetPath(other.path);
    EXPECT_FALSE(PlayerPrefs::HasKey("Job"));
    EXPECT_TRUE(TextFile::Exists(folder / "settings.json")) << "unsaved changes went to the old folder first";
    // Going back reads Job from the old folder's file. It also points the static path away from
    // the other folder before that one goes out of scope.
    DataFolder::SetPath(folder.path);
    EXPECT_EQ(PlayerPrefs::GetInt("Job"), 3);
}

}  // namespace
