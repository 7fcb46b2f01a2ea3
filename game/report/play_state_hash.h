#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace game {

// A fingerprint of where a level stands, for proving that play repeats bit for bit: every dirt
// cell (dug or not), every rigid body's pose (pile cubes, rocks, balls), the rig's channels,
// the bucket's load, and the score (damage, the stopwatch, the stars). Two runs that agree on
// it have left the level in the same state.
class PlayStateHash {
public:
    // The hash of the current scene (0 parts missing are left out).
    static uint64_t OfScene();
    // As sixteen hex digits.
    static std::string Hex(uint64_t hash);
};

// The hash of a level's content as this build has it: its scene file and every prefab it
// uses, directly or through other prefabs. A recording made on other content would play a
// different level, so it is refused.
class LevelContentHash {
public:
    // 0 when the scene has no file.
    static uint64_t Of(const std::string& level);
};

}  // namespace game
