/*
 * Keeps one process-wide generator state, which Seed fills and NextU64 advances. Range and Value
 * draw from NextU64, so repeating a run needs the same seed and the same order of calls;
 * EntropyRange leaves that state alone.
 */
#include "engine/base/random.h"

#include <random>

namespace engine {
namespace {

// xoshiro256** seeded through splitmix64: fast, and the same sequence on every platform,
// which the standard distributions do not promise.
struct RandomState {
    // All zeros would yield zeros for ever; this fixed start also makes unseeded runs repeat.
    uint64_t s[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};
};

RandomState& State() {
    static RandomState state;
    return state;
}

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must be 1 to 63, since a shift by 64 is undefined.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Seed(uint64_t seed) {
    auto& st = State();
    // SplitMix advances seed through its reference, so each word comes out different.
    for (auto& word : st.s) word = SplitMix(seed);
}

uint64_t Random::SeedOrDraw(std::optional<uint64_t> seed) {
    if (!seed) {
        std::random_device device;
        seed = (static_cast<uint64_t>(device()) << 32) | device();
    }
    Seed(*seed);
    return *seed;
}

uint64_t Random::NextU64() {
    auto& st = State();
    uint64_t* s = st.s;
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting: -2000000000 to 2000000000 spans 4000000000, too much for an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(NextU64() % span));
}

int Random::EntropyRange(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    static std::random_device device;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    const uint64_t drawn = (static_cast<uint64_t>(device()) << 32) | device();
    return static_cast<int>(minInclusive + static_cast<int64_t>(drawn % span));
}

// Keeps the top 24 bits, which a float holds exactly; the largest, 16777215, divides to exactly 1.
float Random::Value() { return static_cast<float>(NextU64() >> 40) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace engine
