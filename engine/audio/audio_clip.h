#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A sound held in memory as 16-bit PCM. Immutable once made; shared by the sources that play it.
class AudioClip {
public:
    static constexpr int DefaultFrequency = 44100;

    // samples holds channels interleaved; a trailing partial frame is dropped.
    AudioClip(std::string name, std::vector<int16_t> samples, int channels = 1, int frequency = DefaultFrequency);

    const std::string& name() const { return clipName; }
    // Sample frames per second.
    int frequency() const { return rate; }
    int channels() const { return channelCount; }
    // Sample frames (one value per channel each).
    int samples() const { return static_cast<int>(pcm.size() / static_cast<size_t>(channelCount)); }
    // Seconds.
    float length() const { return static_cast<float>(samples()) / static_cast<float>(rate); }
    std::span<const int16_t> data() const { return pcm; }
    // Unique for the life of the process; devices key their uploaded copies by it.
    uint64_t id() const { return clipId; }

private:
    std::string clipName;
    std::vector<int16_t> pcm;
    int channelCount = 1;
    int rate = DefaultFrequency;
    uint64_t clipId = 0;
};

}  // namespace engine
