#pragma once

namespace game {

// Developer mode: the development shortcuts (keys that finish jobs, add stars or drive the
// arcade) act only while it is on. The game's --dev option turns it on at start-up.
struct DevMode {
    static inline bool enabled = false;
};

}  // namespace game
