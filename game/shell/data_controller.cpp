// The progress store. "data.json" is the whole list, rewritten on every save through an atomic
// replace, so a crash mid-save leaves the previous file. A file that cannot be parsed is never
// overwritten in place: it is kept aside under a new name before the defaults are written, so a
// player's progress can still be recovered by hand.
#include "game/shell/data_controller.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "engine/base/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/single_instance.h"
#include "engine/input/input.h"
#include "engine/io/data_folder.h"
#include "engine/io/pending_saves.h"
#include "engine/io/text_file.h"
#include "engine/reflect/json_utility.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/text.h"
#include "game/shell/dev_mode.h"
#include "game/shell/scene_changer.h"
#include "platform/net/current_crewer.h"
#include "platform/net/web_comms.h"

namespace game {
namespace {

struct DefaultLevel {
    const char* key;
    bool locked;
};

// A new store gets these rows in this order: Balloons, Dirt1 and the two tutorials open, the other
// ten locked. The size is spelled out, so removing a row without lowering 14 leaves an entry with
// a null key, which cannot be turned into a levelName.
constexpr std::array<DefaultLevel, 14> kDefaultLevels{{
    {"Balloons", false},
    {"Park1", true},
    {"Park2", true},
    {"Park3", true},
    {"ParkBonus", true},
    {"Dirt1", false},
    {"Dirt2", true},
    {"DirtBonus", true},
    {"City1", true},
    {"City2", true},
    {"City3", true},
    {"CityBonus", true},
    {"Tutorial1", false},
    {"Tutorial2", false},
}};

// A level gives one star for each of done right, no damage and on time.
constexpr int kMostStars = 3;

// A line across the top of the current screen telling the player that progress is not stored
// yet; it goes away with the scene.
void ShowUnsavedNotice() {
    auto* canvas = engine::FindObjectOfType<engine::Canvas>();
    // Without a canvas there is nowhere to draw, and the failure shows in the log alone.
    if (!canvas) return;
    auto* notice = engine::SceneObject::Create("UnsavedProgressNotice", &canvas->sceneObject().transform());
    auto* rect = notice->AddComponent<engine::RectTransform>();
    // Both anchors sit at y 1 and span x 0 to 1, so the strip follows the canvas width; with the
    // pivot on its top edge and a size delta of (0, 48) it hangs 48 units down from the top.
    rect->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect->SetPivot({0.5f, 1.0f});
    rect->SetSizeDelta({0.0f, 48.0f});
    rect->SetAnchoredPosition({0.0f, 0.0f});
    auto* label = notice->AddComponent<engine::Text>();
    label->text = "Your progress could not be saved. The game keeps it and tries again.";
    label->fontSize = 24;
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->color = engine::Color(1.0f, 0.85f, 0.2f, 1.0f);
    // Keeps the strip from taking taps meant for controls beneath it.
    label->raycastTarget = false;
}

}  // namespace

GB_REGISTER_COMPONENT(DataController);

DataController* DataController::instance() { return engine::SingleInstance<DataController>::Get(); }

void DataController::Awake() {
    // A second instance fails the claim and leaves before it is marked to outlive its scene.
    if (!engine::SingleInstance<DataController>::Claim(this)) return;
    engine::DontDestroyOnLoad(&sceneObject());
}

void DataController::Start() {
    // An instance whose claim failed must not load or write the progress file.
    if (instance() != this) return;
    InitialLoad();
}

// Gives a path for any name: one that DataFolder refuses falls back to the literal data.json,
// whatever gameDataFileName holds.
std::filesystem::path DataController::PathOf(const std::string& fileName) {
    if (auto path = engine::DataFolder::File(fileName)) return *path;
    engine::Log::Warning("Progress file name " + fileName + " is not a plain file name; using data.json");
    return engine::DataFolder::Path() / "data.json";
}

std::filesystem::path DataController::GameDataPath() const { return PathOf(ActiveFileName()); }

// Plain joining without a separator: the id "ab12" and "data.json" give "ab12data.json".
std::string DataController::ActiveFileName() const { return playerFilePrefix + gameDataFileName; }

std::filesystem::path DataController::MoveAside(const std::filesystem::path& path) {
    // Takes the first free number from 1 to 999: with data.json.unreadable-1 present, the file
    // becomes data.json.unreadable-2. A failed move ends the search at once, so an empty result
    // means either that or no free number.
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = path;
        aside += ".unreadable-" + std::to_string(n);
        if (engine::TextFile::Exists(aside)) continue;
        return engine::TextFile::Move(path, aside) ? aside : std::filesystem::path{};
    }
    return {};
}

std::shared_ptr<LevelData> DataController::Find(const std::string& key) const {
    for (auto& record : gameData)
        if (record->levelName == key) return record;
    return nullptr;
}

// Copies the records, so changing the result does not touch the store.
Levels DataController::GameData() const {
    Levels out;
    for (auto& record : gameData) out.levels.push_back(*record);
    return out;
}

std::shared_ptr<LevelData> DataController::GetLevel(const std::string& key) {
    if (auto found = Find(key)) return found;
    // The key is missing here, so the merge has nothing to compare with and appends. It stores a
    // copy, hence the second Find: the caller must get the record that is in the list. The record
    // is returned even when the save fails.
    UpdateCurrentLevelData(LevelData{.isLocked = false, .levelName = key, .numberOfStars = 0, .playedOnce = false});
    SaveGameData();
    return Find(key);
}

void DataController::UpdateCurrentLevelData(const LevelData& levelData) {
    for (auto it = gameData.begin(); it != gameData.end(); ++it) {
        if ((*it)->levelName != levelData.levelName) continue;
        // An equal count also keeps the stored record. With 2 stars stored, a result of 2 changes
        // nothing, while a 3 replaces the whole record, lock and played flag included, and moves
        // it to the end of the list.
        if ((*it)->numberOfStars >= levelData.numberOfStars) return;
        // Erasing invalidates the iterator, so the loop has to end here.
        gameData.erase(it);
        break;
    }
    gameData.push_back(std::make_shared<LevelData>(levelData));
}

void DataController::UnlockLevel(const std::string& key) {
    if (auto record = Find(key)) {
        // Find hands out the list's own record, so this changes the store directly; the caller has
        // to save.
        record->isLocked = false;
        return;
    }
    engine::Log::Warning("UnlockLevel: no level named " + key + " is stored");
}

int DataController::GetStarsForALevel(const std::string& key) const {
    if (auto record = Find(key)) return record->numberOfStars;
    engine::Log::Warning("GetStarsForALevel: no level named " + key + " is stored");
    return 0;
}

int DataController::GetAllStars() const {
    const int sum = std::accumulate(gameData.begin(), gameData.end(), 0,
                                    [](int total, const auto& record) { return total + record->numberOfStars; });
    if (DevMode::enabled && engine::Input::GetKey(engine::KeyCode::U)) return 60;
    return sum;
}

bool DataController::HasPlayedAnyLevel() const {
    return std::any_of(gameData.begin(), gameData.end(), [](const auto& record) { return record->playedOnce; });
}

// Not const, because GetLevel may append and save a missing level; that is also why neither
// pointer is null here. The total must be at least 5 and counts every level: 3 and 2 stars on
// these two are enough, 2 and 2 need one more from elsewhere.
bool DataController::ShouldShowGetPaid() {
    auto dirt1 = GetLevel("Dirt1");
    auto dirt2 = GetLevel("Dirt2");
    return dirt1->playedOnce && dirt2->playedOnce && GetAllStars() > 4;
}

bool DataController::SaveGameData() {
    const std::filesystem::path path = GameDataPath();
    const std::string text = engine::JsonUtility::ToJson(GameData(), true);
    // Asked before the write because Drop and Keep change the answer. It limits the error and the
    // on-screen notice to the first of several failures in a row.
    const bool failedBefore = engine::PendingSaves::Has(path);
    if (engine::TextFile::Write(path, text)) {
        // An older text left pending could later be written over this newer one.
        engine::PendingSaves::Drop(path);
        if (failedBefore) engine::Log::Info("Progress saved to " + path.string() + " after an earlier failure");
        return true;
    }
    // The exit writes it if no later save does.
    engine::PendingSaves::Keep(path, text);
    if (!failedBefore) {
        engine::Log::Error("Could not save progress to " + path.string() +
                           "; it is kept and saved again with the next change and at exit");
        ShowUnsavedNotice();
    }
    return false;
}

bool DataController::LoadGameData(const std::string& fileName) {
    const std::filesystem::path path = PathOf(fileName);
    const std::optional<std::string> text = engine::TextFile::Read(path);
    // A failed read returns before gameData is touched, so the list in memory stays.
    if (!text) {
        engine::Log::Warning("Could not read progress file " + path.string());
        return false;
    }
    std::string error;
    std::optional<Levels> loaded = engine::JsonUtility::FromJson<Levels>(*text, &error);
    if (!loaded) {
        // The move has to come before InitializeJSON, whose save writes to the active file name
        // and could replace the unparsed text.
        const std::filesystem::path aside = MoveAside(path);
        if (aside.empty()) {
            engine::Log::Warning("Progress file " + path.string() + " could not be parsed (" + error +
                                 ") nor moved aside; it is left as it is and the list in memory is kept");
            return false;
        }
        engine::Log::Warning("Progress file " + path.string() + " could not be parsed (" + error + "); kept as " +
                             aside.filename().string() + ", the default progress takes its place");
        InitializeJSON();
        // False although the list now holds usable defaults: the result tells whether the file
        // itself was loaded.
        return false;
    }
    // Cleared only once parsing has succeeded. Records handed out earlier live on through their
    // shared pointers but no longer belong to the list.
    gameData.clear();
    for (auto& record : loaded->levels) {
        if (record.numberOfStars < 0 || record.numberOfStars > kMostStars) {
            // A count of 7 becomes 3 and -2 becomes 0. The correction is made in memory; the file
            // keeps the old number until the next save.
            const int held = std::clamp(record.numberOfStars, 0, kMostStars);
            engine::Log::Warning("Progress file " + path.string() + ": level " + record.levelName + " has " +
                                 std::to_string(record.numberOfStars) + " stars; " + std::to_string(held) + " is used");
            record.numberOfStars = held;
        }
        gameData.push_back(std::make_shared<LevelData>(record));
    }
    return true;
}

void DataController::InitializeJSON() {
    // With the list emptied first, the keep-the-better merge cannot hold on to an old result in
    // place of a default.
    gameData.clear();
    for (const auto& level : kDefaultLevels)
        UpdateCurrentLevelData(
            LevelData{.isLocked = level.locked, .levelName = level.key, .numberOfStars = 0, .playedOnce = false});
    // Read back only after a successful write. After a failed one, an older file at this path
    // could replace the defaults just set.
    if (SaveGameData()) LoadGameData(ActiveFileName());
}

// Reached from Start, and from HandleLoginEvent when the active file does not exist yet; either
// way the list ends up loaded or filled with defaults.
void DataController::InitialLoad() {
    engine::TextFile::RemoveStaleTemporaries(GameDataPath());
    if (engine::TextFile::Exists(GameDataPath()))
        LoadGameData(ActiveFileName());
    else
        InitializeJSON();
}

// A signed-in player keeps progress in a file of their own, the player id followed by the file
// name: the account service hands the device's anonymous progress over to that name on the
// player's first sign-in, and a later player on the same device starts from their own file.
void DataController::HandleLoginEvent() {
    const std::string crid = Tarkel::Jobyard::CurrentCrewer::crid.value_or("");
    // The id becomes part of a file name, so the combined name is tested before it is accepted.
    // Otherwise PathOf would send a refused name to data.json on every access.
    if (Tarkel::Net::WebComms::LoggedIn() && engine::DataFolder::File(crid + gameDataFileName)) {
        playerFilePrefix = crid;
    } else {
        engine::Log::Warning("Sign-in without a usable player id; progress stays in " + gameDataFileName);
        // Drops the prefix of an earlier player, whose file would otherwise stay the active one.
        playerFilePrefix.clear();
    }
    // The prefix must be settled by now, since GameDataPath and ActiveFileName are built from it.
    if (engine::TextFile::Exists(GameDataPath()))
        LoadGameData(ActiveFileName());
    else
        InitialLoad();
    // An open TaskSelect is loaded again after the list has changed, so that it starts from the
    // new progress; other scenes are left running.
    if (engine::SceneManager::GetActiveScene().name == "TaskSelect")
        SceneChanger::LoadSceneThroughChanger("TaskSelect");
}

void DataController::HandleLogoutEvent() {
    // Cleared before the path is asked for, so the load below reads the shared file and not the
    // player's.
    playerFilePrefix.clear();
    if (engine::TextFile::Exists(GameDataPath()))
        LoadGameData(ActiveFileName());
    else
        InitializeJSON();
    SceneChanger::LoadSceneThroughChanger("MainMenu");
}

}  // namespace game
