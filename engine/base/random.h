#pragma once
#include <cstdint>
#include <optional>

namespace engine {

// The one seedable random source of the game. Tests and bots seed it for repeatable runs.
class Random {
public:
    static void Seed(uint64_t seed);
    // Seeds with seed when there is one, else with a seed drawn from the machine's entropy
    // (a run to repeat later needs it logged); returns the seed used.
    static uint64_t SeedOrDraw(std::optional<uint64_t> seed);
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float Value();
    static uint64_t NextU64();

    // An integer in [minInclusive, maxExclusive) from the machine's entropy, never from the
    // seeded source: for what is not part of the game (request ids), so the game's random
    // numbers stay the same however often the network is used. minInclusive when the range
    // is empty.
    static int EntropyRange(int minInclusive, int maxExclusive);
};

}  // namespace engine
