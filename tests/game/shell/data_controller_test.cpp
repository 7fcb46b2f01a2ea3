/*
 * Checks how DataController keeps the level records: loaded from data.json at start, changed in
 * memory, and written back by SaveGameData. A test that needs a certain file writes it before
 * StartStore, since the store reads its file or falls back to the defaults while starting.
 * Runtime::Reset followed by StartStore plays the part of a restart, so what is read then comes
 * from disk. A save that fails stays with PendingSaves, which lives outside the runtime and can
 * write it later.
 */
#include "game/shell/data_controller.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/data_folder.h"
#include "engine/io/pending_saves.h"
#include "engine/io/text_file.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/widgets/text.h"
#include "game/shell/dev_mode.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"

using namespace engine;
using game::DataController;
using game::LevelData;

namespace {

class DataControllerTest : public testing_support::HeadlessTest {
protected:
    void TearDown() override {
        // DevMode and PendingSaves are static and outlive the runtime, so a mode left on or a save
        // left waiting would otherwise reach the next test.
        game::DevMode::enabled = false;
        PendingSaves::Clear();
        HeadlessTest::TearDown();
    }

    // A store as the first scene creates it, after its first frame.
    DataController* StartStore() {
        auto* store = SceneObject::Create("Progress")->AddComponent<DataController>();
        Runtime::Step(1.0f / 60);
        return store;
    }
    std::string FileText() { return TextFile::Read(folder / "data.json").value_or(""); }
    std::vector<std::string> Order(DataController* store) {
        std::vector<std::string> names;
        for (auto& record : store->GameData().levels) names.push_back(record.levelName);
        return names;
    }

    // The game's data folder, fresh for each test.
    testing_support::FreshDataFolder folder;
};

// The order is part of what is checked: an improved level leaves its place here and goes to the
// end.
const std::vector<std::string> kDefaultOrder = {"Balloons", "Park1",     "Park2",     "Park3",    "ParkBonus",
                                                "Dirt1",    "Dirt2",     "DirtBonus", "City1",    "City2",
                                                "City3",    "CityBonus", "Tutorial1", "Tutorial2"};

}  // namespace

TEST_F(DataControllerTest, FirstStartWritesTheFourteenDefaultsInOrder) {
    DataController* store = StartStore();
    EXPECT_EQ(Order(store), kDefaultOrder);
    for (auto& record : store->GameData().levels) {
        const bool open = record.levelName == "Balloons" || record.levelName == "Dirt1" ||
                          record.levelName == "Tutorial1" || record.levelName == "Tutorial2";
        EXPECT_EQ(record.isLocked, !open) << record.levelName;
        EXPECT_EQ(record.numberOfStars, 0);
        EXPECT_FALSE(record.playedOnce);
    }
    const std::string text = FileText();
    // rfind with position 0 can match only at the very start, so this is a prefix test. It pins
    // the four-space indent and the alphabetical order of the keys.
    EXPECT_EQ(text.rfind("{\n    \"levels\": [\n        {\n            \"isLocked\": false,\n"
                         "            \"levelName\": \"Balloons\",\n            \"numberOfStars\": 0,\n"
                         "            \"playedOnce\": false\n        },",
                         0),
              0u)
        << text.substr(0, 200);
    EXPECT_EQ(store->GetAllStars(), 0);
}

TEST_F(DataControllerTest, KeepTheBetter) {
    DataController* store = StartStore();
    // 3 stars beat the stored 0, so the record is replaced and Park2 moves from third place to
    // behind Tutorial2.
    store->UpdateCurrentLevelData({.isLocked = false, .levelName = "Park2", .numberOfStars = 3, .playedOnce = true});
    const auto afterThree = Order(store);
    EXPECT_EQ(afterThree.back(), "Park2") << "an improved level moves to the end";

    // 2 over 3: untouched, nothing of the new record taken.
    store->UpdateCurrentLevelData({.isLocked = true, .levelName = "Park2", .numberOfStars = 2, .playedOnce = false});
    EXPECT_EQ(Order(store), afterThree);
    EXPECT_EQ(store->GetStarsForALevel("Park2"), 3);
    EXPECT_FALSE(store->GetLevel("Park2")->isLocked);

    // 0 over 0: nothing changes, so the played flag stays off.
    store->UpdateCurrentLevelData({.isLocked = false, .levelName = "Dirt2", .numberOfStars = 0, .playedOnce = true});
    // A tie is not an improvement: 0 is not above 0, so the whole new record is dropped, including
    // its unlocked state.
    EXPECT_FALSE(store->GetLevel("Dirt2")->playedOnce);
    EXPECT_TRUE(store->GetLevel("Dirt2")->isLocked);
}

TEST_F(DataControllerTest, GetLevelOfAMissingKeyAppendsAndSaves) {
    DataController* store = StartStore();
    // Asking for an unknown name has a side effect: an open record is added and the file is
    // written, without a call to SaveGameData.
    auto record = store->GetLevel("Quarry9");
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->isLocked);
    EXPECT_EQ(Order(store).back(), "Quarry9");
    EXPECT_NE(FileText().find("\"Quarry9\""), std::string::npos);

    // The record is the store's own; one handed out survives being replaced.
    record->isLocked = true;
    EXPECT_TRUE(store->GetLevel("Quarry9")->isLocked);
    // 1 beats 0, so a new record takes the old one's place in the list. The one held here stays
    // alive and unchanged.
    store->UpdateCurrentLevelData({.isLocked = false, .levelName = "Quarry9", .numberOfStars = 1, .playedOnce = true});
    EXPECT_EQ(record->numberOfStars, 0) << "detached, still readable";
}

TEST_F(DataControllerTest, ProgressSurvivesARestart) {
    DataController* store = StartStore();
    store->UpdateCurrentLevelData({.isLocked = false, .levelName = "Dirt1", .numberOfStars = 2, .playedOnce = true});
    // Unlocking leaves the record where it is: Dirt1, improved just before, is still last after
    // the restart.
    store->UnlockLevel("Dirt2");
    ASSERT_TRUE(store->SaveGameData());
    // Without the reset the first store would still be the instance and the new one would remove
    // itself.
    Runtime::Reset();
    DataController* again = StartStore();
    EXPECT_EQ(again->GetStarsForALevel("Dirt1"), 2);
    EXPECT_FALSE(again->GetLevel("Dirt2")->isLocked);
    EXPECT_EQ(Order(again).back(), "Dirt1");
}

TEST_F(DataControllerTest, StarTotalsAndTheGetPaidPanel) {
    DataController* store = StartStore();
    struct Case {
        int dirt1, dirt2;
        bool show;
    };
    // 2 + 2 = 4 keeps the panel hidden and 3 + 2 = 5 shows it, which puts the limit between the
    // two.
    for (Case c : {Case{2, 2, false}, Case{3, 2, true}}) {
        store->InitializeJSON();
        store->UpdateCurrentLevelData({.levelName = "Dirt1", .numberOfStars = c.dirt1, .playedOnce = true});
        store->UpdateCurrentLevelData({.levelName = "Dirt2", .numberOfStars = c.dirt2, .playedOnce = true});
        EXPECT_EQ(store->GetAllStars(), c.dirt1 + c.dirt2);
        EXPECT_EQ(store->ShouldShowGetPaid(), c.show) << c.dirt1 + c.dirt2;
    }

    // Holding U fakes 60 stars, but only for developers.
    Input::QueueKey(KeyCode::U, true);
    // The step takes in the queued key. The 5 expected below is still the 3 + 2 of the last case.
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(store->GetAllStars(), 5);
    game::DevMode::enabled = true;
    // No step is needed after switching the mode: it is read when the total is asked for.
    EXPECT_EQ(store->GetAllStars(), 60);
}

TEST_F(DataControllerTest, AnUnreadableFileIsKeptAsideAndTheDefaultsTakeItsPlace) {
    const std::string broken = "{\"levels\": [ {\"isLocked\": false, \"levelName\": \"Dirt1\", \"numberOf";
    ASSERT_TRUE(TextFile::Write(folder / "data.json", broken));
    LogCapture log;
    DataController* store = StartStore();
    EXPECT_EQ(Order(store), kDefaultOrder);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    EXPECT_EQ(TextFile::Read(folder / "data.json.unreadable-1").value_or(""), broken) << "nothing is lost";
    EXPECT_NE(FileText().find("\"Tutorial2\""), std::string::npos);
}

// Whatever a stored file holds, the reader does not throw: the file is kept aside, the
// defaults take its place, and a later save cannot overwrite the player's old progress.
TEST_F(DataControllerTest, AFileThatThrowsInTheReaderIsKeptAsideToo) {
    // The nested arrays are properly closed, so the depth is the trouble and not the syntax.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Three ways to trip the reader: a number beyond the range of a double (about 1.8e308), deep
    // nesting as an element of the level list, and deep nesting under an extra key inside a
    // record.
    for (const std::string& stored :
         {std::string(R"({"levels": [{"levelName": "Dirt1", "numberOfStars": 1e400, "playedOnce": true}]})"),
          R"({"levels": [{"levelName": "Dirt1", "numberOfStars": 2}, )" + deep + "]}",
          R"({"levels": [{"levelName": "Dirt1", "numberOfStars": 2, "extra": )" + deep + "}]}"}) {
        SCOPED_TRACE(stored.substr(0, 60));
        // Ends the previous case's store before its folder is emptied. Emptying also brings the
        // numbering of kept files back to 1, which the check below relies on.
        Runtime::Reset();
        for (const auto& entry : std::filesystem::directory_iterator(folder.path))
            std::filesystem::remove_all(entry.path());
        ASSERT_TRUE(TextFile::Write(folder / "data.json", stored));
        LogCapture log;
        DataController* store = StartStore();
        EXPECT_EQ(Order(store), kDefaultOrder);
        EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
        EXPECT_EQ(TextFile::Read(folder / "data.json.unreadable-1").value_or(""), stored) << "nothing is lost";

        store->UpdateCurrentLevelData({.levelName = "Park1", .numberOfStars = 1, .playedOnce = true});
        ASSERT_TRUE(store->SaveGameData());
        EXPECT_NE(FileText().find("\"Tutorial2\""), std::string::npos) << "the file keeps every level";
    }
}

TEST_F(DataControllerTest, StarCountsOutsideZeroToThreeAreClampedWithAWarning) {
    // One count below the range, one at the top of int and one at the upper limit. They load as 0,
    // 3 and 3, hence the total of 6; the last is in range and causes no warning.
    ASSERT_TRUE(TextFile::Write(folder / "data.json", R"({"levels": [
        {"levelName": "Dirt1", "numberOfStars": -4, "playedOnce": true},
        {"levelName": "Dirt2", "numberOfStars": 2147483647, "playedOnce": true},
        {"levelName": "Park1", "numberOfStars": 3, "playedOnce": true}]})"));
    LogCapture log;
    DataController* store = StartStore();
    EXPECT_EQ(store->GetStarsForALevel("Dirt1"), 0);
    EXPECT_EQ(store->GetStarsForALevel("Dirt2"), 3);
    EXPECT_EQ(store->GetStarsForALevel("Park1"), 3);
    EXPECT_EQ(store->GetAllStars(), 6) << "a huge count cannot overflow the total";
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Progress file " + (folder / "data.json").string() +
                                                    ": level Dirt1 has -4 stars; 0 is used"));
}

TEST_F(DataControllerTest, TemporaryFilesOfAKilledSaveAreRemovedAtStart) {
    // A leftover is known by its name, a dot, the progress file's name and .tmp- with a suffix.
    // Content does not matter, since the empty one goes too, and the one for other.json must stay.
    ASSERT_TRUE(TextFile::Write(folder / ".data.json.tmp-a1B2c3", "{\"levels\": ["));
    ASSERT_TRUE(TextFile::Write(folder / ".data.json.tmp-XyZ789", ""));
    ASSERT_TRUE(TextFile::Write(folder / ".other.json.tmp-a1B2c3", "not ours"));
    StartStore();
    EXPECT_FALSE(TextFile::Exists(folder / ".data.json.tmp-a1B2c3"));
    EXPECT_FALSE(TextFile::Exists(folder / ".data.json.tmp-XyZ789"));
    EXPECT_TRUE(TextFile::Exists(folder / ".other.json.tmp-a1B2c3"));
    EXPECT_TRUE(TextFile::Exists(folder / "data.json"));
}

TEST_F(DataControllerTest, AFailedSaveIsToldOnceAndWrittenByTheNextSaveOrAtExit) {
    // The notice is looked for among this canvas's children, so the canvas has to exist before the
    // save fails.
    auto* canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
    DataController* store = StartStore();
    std::filesystem::remove(folder / "data.json");
    // A directory with something in it now sits where the file belongs, and a file cannot replace
    // it, so saves fail until the directory is removed.
    std::filesystem::create_directories(folder / "data.json" / "blocker");
    LogCapture log;
    store->UpdateCurrentLevelData({.levelName = "Dirt1", .numberOfStars = 3, .playedOnce = true});
    EXPECT_FALSE(store->SaveGameData());
    store->UpdateCurrentLevelData({.levelName = "Dirt2", .numberOfStars = 1, .playedOnce = true});
    EXPECT_FALSE(store->SaveGameData());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << "one error for a save that keeps failing";
    int notices = 0;
    for (auto* child : canvas->sceneObject().transform().Children())
        if (auto* text = child->sceneObject().GetComponent<Text>())
            notices += text->text.find("progress could not be saved") != std::string::npos;
    EXPECT_EQ(notices, 1) << "the player is told once";
    EXPECT_TRUE(PendingSaves::Has(folder / "data.json"));

    // The exit writes the last list, the store gone or not.
    Runtime::Reset();
    // A failed attempt keeps the entry, so a later WriteAll can still succeed; a successful one
    // drops it.
    EXPECT_FALSE(PendingSaves::WriteAll()) << "still blocked";
    std::filesystem::remove_all(folder / "data.json");
    EXPECT_TRUE(PendingSaves::WriteAll());
    EXPECT_FALSE(PendingSaves::Has(folder / "data.json"));
    DataController* again = StartStore();
    EXPECT_EQ(again->GetStarsForALevel("Dirt1"), 3);
    // Dirt2 changed after the first failure, so finding it shows that the second failed save
    // replaced the list that was waiting.
    EXPECT_EQ(again->GetStarsForALevel("Dirt2"), 1);

    // A later save that works takes the place of the exit's write.
    std::filesystem::remove(folder / "data.json");
    std::filesystem::create_directories(folder / "data.json" / "blocker");
    EXPECT_FALSE(again->SaveGameData());
    std::filesystem::remove_all(folder / "data.json");
    // The store's own successful save clears the waiting entry; otherwise the exit could write an
    // older list over newer progress.
    EXPECT_TRUE(again->SaveGameData());
    EXPECT_FALSE(PendingSaves::Has(folder / "data.json"));
}

TEST_F(DataControllerTest, AFailedWriteIsLoggedAndTheListInMemoryKept) {
    DataController* store = StartStore();
    std::filesystem::remove(folder / "data.json");
    std::filesystem::create_directories(folder / "data.json" / "blocker");
    LogCapture log;
    store->UpdateCurrentLevelData({.levelName = "Dirt1", .numberOfStars = 3, .playedOnce = true});
    EXPECT_FALSE(store->SaveGameData());
    EXPECT_GE(log.CountLevel(LogLevel::Error), 1);
    EXPECT_EQ(store->GetStarsForALevel("Dirt1"), 3);
}

TEST_F(DataControllerTest, ASecondStoreRemovesItselfAndTheFirstSurvivesLoads) {
    DataController* store = StartStore();
    auto* second = SceneObject::Create("Other")->AddComponent<DataController>();
    Handle<SceneObject> secondObject(&second->sceneObject());
    // No frame runs in between: the second store gives itself up while being added, and a handle
    // to its object already tests false.
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(DataController::instance(), store);
}
