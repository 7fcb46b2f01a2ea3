/*
 * Checks the key first, so an empty one stores nothing, then sets the integer and saves at once; a
 * failed save only warns, as the value is already set.
 */
#include "game/shell/set_player_pref.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/io/player_prefs.h"

namespace game {

GB_REGISTER_COMPONENT(SetPlayerPref);

void SetPlayerPref::Set(int value) {
    if (key.empty()) {
        engine::Log::Warning("SetPlayerPref on " + name() + " has no key; nothing stored");
        return;
    }
    engine::PlayerPrefs::SetInt(key, value);
    if (!engine::PlayerPrefs::Save())
        engine::Log::Warning("Settings could not be written now; they are kept and written again on exit");
}

}  // namespace game
