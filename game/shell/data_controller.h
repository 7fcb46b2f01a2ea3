#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/shell/level_data.h"

namespace game {

// The progress store: every level's lock, best stars and played flag, kept in "data.json" in
// the persistent data folder. One instance lives for the whole run.
class DataController : public engine::Component {
    GB_COMPONENT(DataController, engine::Component)
public:
    // The live store, or nullptr.
    static DataController* instance();

    std::string gameDataFileName = "data.json";
    GB_FIELDS(gameDataFileName)
    GB_METHODS(HandleLoginEvent, HandleLogoutEvent, SaveGameData, InitializeJSON, InitialLoad)

    // The stored record of key, created (unlocked, 0 stars), appended and saved when missing.
    // The record is the store's own: changing it changes the store. A record handed out stays
    // valid after the store drops it (a load or a better result), detached from the store.
    std::shared_ptr<LevelData> GetLevel(const std::string& key);
    // Keep-the-better merge; does not save.
    void UpdateCurrentLevelData(const LevelData& levelData);
    // Does not save. A key that is not stored is logged and ignored.
    void UnlockLevel(const std::string& key);
    // 0 (with a warning) for a key that is not stored.
    int GetStarsForALevel(const std::string& key) const;
    // Sum of all stars; 60 while U is held in developer mode.
    int GetAllStars() const;
    bool ShouldShowGetPaid();
    // Some level has been finished at least once: the player is not new to the game.
    bool HasPlayedAnyLevel() const;

    // Writes the list, replacing the file atomically. False when the write failed: the list in
    // memory is kept, the first failure is logged and shown on the current screen, and the text
    // is left with engine::PendingSaves, which the next save or the exit writes.
    bool SaveGameData();
    // Replaces the list with the file's contents. A file that cannot be parsed is kept aside
    // under a new name with a warning and the defaults take its place; star counts outside
    // 0..3 are clamped with a warning. False when the file could not be read or parsed.
    bool LoadGameData(const std::string& fileName);
    void InitializeJSON();
    void InitialLoad();
    void HandleLoginEvent();
    void HandleLogoutEvent();

    // The list as it would be written to the file.
    Levels GameData() const;
    // Full path of the progress file: the signed-in player's own file after HandleLoginEvent,
    // gameDataFileName in the data folder otherwise.
    std::filesystem::path GameDataPath() const;
    // The progress file's name: the signed-in player's id followed by gameDataFileName, or
    // gameDataFileName alone while nobody is signed in.
    std::string ActiveFileName() const;

    void Awake() override;
    void Start() override;

private:
    std::shared_ptr<LevelData> Find(const std::string& key) const;
    static std::filesystem::path PathOf(const std::string& fileName);
    // Renames an unreadable file to a free "<name>.unreadable-N"; empty when that failed.
    static std::filesystem::path MoveAside(const std::filesystem::path& path);

    std::vector<std::shared_ptr<LevelData>> gameData;
    std::string playerFilePrefix;  // the signed-in player's id; "" while nobody is signed in
};

}  // namespace game
