#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace game {

struct HeadlessOptions {
    // Scene to start; empty: the first scene of the build list.
    std::string scene;
    // Frames to run; negative: until SIGINT or SIGTERM.
    int frames = -1;
    // Seed of the game's random source; without one a random seed is drawn and logged.
    std::optional<uint64_t> seed;
    // Called after the last frame, before the scene is torn down (tests, bots, benchmarks).
    std::function<void()> onFinished;
};

// Runs the game without a window or sound device: fixed 1/60 s frames on a virtual clock that
// advances 1/60 s per frame, so real-time stopwatches read the same on every run. Content
// comes from engine::Content (install it before calling, or let this do it). Saves the stored
// settings and whatever engine::PendingSaves holds at the end. Returns the process exit code:
// non-zero also when something could not be saved.
int RunHeadless(const HeadlessOptions& options);

// Loads every scene and prefab of the content folder and reports each problem. Returns the
// process exit code: 0 when the content is good, 1 when it has problems.
int RunContentValidation();

}  // namespace game
