#pragma once
#include <string_view>

namespace game {

// Developer mode: the development shortcuts (keys that finish jobs, add stars or drive the
// arcade) act only while it is on. The game's --dev option turns it on at start-up.
struct DevMode {
    static inline bool enabled = false;
    // Scenes only developer mode may open (the free-drag Sandbox).
    static bool DeveloperOnly(std::string_view scene) { return scene == "Sandbox"; }
};

}  // namespace game
