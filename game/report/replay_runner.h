#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "game/report/attempt_metrics.h"
#include "game/report/play_recording.h"

namespace game {

// What playing a recording again gave.
struct ReplayOutcome {
    // False when the recording was refused or its level would not load (message says why).
    bool played = false;
    // The replay ended as the recording did: same outcome, stars, time, damage and state hash.
    bool matches = false;
    std::string message;
    // The replay's own result (no frames) and measurements, when it reached the end.
    std::optional<PlayRecording> result;
    std::optional<AttemptMetrics> metrics;
};

// Plays recordings again: checks that this build has the same level, then runs it headless at
// full speed with the recorded input.
class ReplayRunner {
public:
    // Why recording cannot play on this build ("This recording was made with a different
    // version of Dirt1..."), or nullopt when it can.
    static std::optional<std::string> Refusal(const PlayRecording& recording);
    // Plays recording headless from a fresh game: a temporary data folder (the player's
    // progress and history are not touched), no pilots, fixed virtual clock of the recorded
    // steps, until the attempt ends or the frames run out.
    static ReplayOutcome PlayHeadless(const PlayRecording& recording);
    // "Dirt1: 3 stars (done right, no damage, on time), 187.42 s, damage 0, state 0123..."
    static std::string Describe(const PlayRecording& result);
};

}  // namespace game
