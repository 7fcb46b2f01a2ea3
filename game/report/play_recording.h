#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/runtime.h"

namespace game {

// What the player did in one frame of a level, as the simulation read it: the frame's
// unscaled step, the two joysticks quantised to 1/127 and the buttons that change play.
struct RecordedFrame {
    // Bit of buttons: a hammer button is held.
    static constexpr uint8_t HammerButton = 1;

    float step = 0.0f;
    // Left X, left Y, right X, right Y, each -127..127 (value × 127).
    std::array<int8_t, 4> axes{};
    uint8_t buttons = 0;

    bool operator==(const RecordedFrame&) const = default;

    // A joystick value as the recording keeps it, and back.
    static int8_t Quantise(float value);
    static float Value(int8_t quantised) { return static_cast<float>(quantised) / 127.0f; }
};

// The machine's pose and the job's progress at one frame of a recording (the expert's run, for
// its ghost): the rig's channels boom, stick, bucket, swing and stick-and-bucket in normalized
// time, and the job done in 0..1.
struct GhostSample {
    std::array<float, 5> channels{};
    float progress = 0.0f;
};

// One attempt at a level as it can be played again: the level and its content's hash, the
// seed the level's random numbers came from, the clocks it began with, the control scheme,
// every frame's input, and the result it ended with.
struct PlayRecording {
    // A ghost sample is kept every this many frames.
    static constexpr int GhostInterval = 6;
    // Bounds a reader keeps to (a recording of nine hours of play at 60 frames a second).
    static constexpr size_t MaxFrames = 2'000'000;
    static constexpr size_t MaxLevelName = 64;

    std::string level;
    uint64_t contentHash = 0;
    uint64_t seed = 0;
    engine::ClockState clocks;
    // The stored "Controls" (0 Simple, 1 Realistic) and "ControlsSAEISO" (0 SAE, 1 ISO).
    int controls = 0;
    int controlsSAEISO = 0;

    // The result: "Finished", "Crashed" or "WaterMain"; stars as the level gave them.
    std::string outcome = "Finished";
    bool correctStar = false;
    bool timeStar = false;
    bool damageStar = false;
    float durationSeconds = 0.0f;
    float damagePoints = 0.0f;
    // PlayStateHash of the level once the attempt ended.
    uint64_t stateHash = 0;

    std::vector<RecordedFrame> frames;
    // Every GhostInterval-th frame from the first; empty unless the run kept them.
    std::vector<GhostSample> ghost;

    int Stars() const { return (correctStar ? 1 : 0) + (timeStar ? 1 : 0) + (damageStar ? 1 : 0); }
    // Seconds of play the frames hold.
    double Seconds() const;

    // The compact form: run-length frames, changed fields only, delta-coded ghost samples and a
    // checksum.
    std::vector<uint8_t> Encode() const;
    // Reads Encode's form; nullopt with *error set to the reason ("the recording is cut short",
    // "the recording is damaged (its checksum does not match)", ...) when the bytes are not a
    // whole recording.
    static std::optional<PlayRecording> Decode(std::span<const uint8_t> bytes, std::string* error);

    // A recording file: the encoded bytes. Write replaces the file atomically.
    bool Write(const std::filesystem::path& file) const;
    static std::optional<PlayRecording> Read(const std::filesystem::path& file, std::string* error);
};

}  // namespace game
