#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

// The coordinator's page of one player's attempts, from the "attemptUpdate" events the game
// sends: a table of every attempt, the cycle times of the latest one as bars, and per level the
// learning curves (time, fill at lift-off, spillage, stars) as lines. Plain HTML with inline SVG,
// no script; every text from the events is escaped. events: each event's data JSON and arrival.
std::string AttemptsPage(const std::string& playerName,
                         const std::vector<std::pair<std::string, std::int64_t>>& events);

}  // namespace devserver
