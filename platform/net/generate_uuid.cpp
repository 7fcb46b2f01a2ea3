/*
 * Makes the installation's random identifier on the first run and stores it, with the setting
 * "firstInstall" marking that later runs must not make another.
 */
#include "platform/net/generate_uuid.h"

#include "engine/base/log.h"
#include "engine/io/player_prefs.h"
#include "engine/io/uuid.h"

namespace Tarkel::Net {

void GenerateUUID::Init() {
    if (engine::PlayerPrefs::HasKey("firstInstall")) {
        engine::Log::Info("No UUID generated as not firstInstall");
        return;
    }
    engine::PlayerPrefs::SetInt("firstInstall", 1);
    uuid = engine::Uuid::NewV4();
    engine::PlayerPrefs::SetString("uuid", uuid);
    engine::Log::Info(uuid);
}

// Reads the stored text, because Init() fills the uuid field only in the run that makes the
// identifier.
std::string GenerateUUID::GetUUID() { return engine::PlayerPrefs::GetString("uuid", ""); }

}  // namespace Tarkel::Net
