/*
 * Finds the live store and makes sure its level list has been loaded before handing it out, so
 * callers need only a null check.
 */
#include "game/shell/ready_progress_store.h"

#include <string>

#include "engine/base/log.h"

namespace game {

DataController* ReadyProgressStore(const std::string& askedBy) {
    DataController* store = DataController::instance();
    if (!store) {
        engine::Log::Warning(askedBy + ": there is no progress store to read");
        return nullptr;
    }
    if (store->GameData().levels.empty()) store->InitialLoad();
    return store;
}

}  // namespace game
