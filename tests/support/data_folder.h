#pragma once
#include <cstdio>
#include <cstdlib>

#include "engine/io/data_folder.h"
#include "engine/io/player_prefs.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

// A fresh, empty data folder the game keeps its progress and settings in while this lives, as
// on a first start: the settings are read from it at once. Afterwards the game goes back to its
// default data folder (settings read again) and the folder is removed with everything in it.
class FreshDataFolder : public TempFolder {
public:
    FreshDataFolder() {
        // Without a folder of its own a test would write into the player's real one.
        if (path.empty()) {
            std::fprintf(stderr, "cannot make a temporary data folder\n");
            std::abort();
        }
        engine::DataFolder::SetPath(path);
        engine::PlayerPrefs::Reload();
    }
    ~FreshDataFolder() {
        engine::DataFolder::SetPath({});
        engine::PlayerPrefs::Reload();
    }
};

}  // namespace testing_support
