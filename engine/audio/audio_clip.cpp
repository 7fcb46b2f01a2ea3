/*
 * Corrects the channel count and rate before use, so the divisions in samples() and length() never
 * see zero.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> nextClipId{1};
}

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int channels, int frequency)
    : clipName(std::move(name)),
      pcm(std::move(samples)),
      channelCount(std::clamp(channels, 1, 2)),
      rate(frequency > 0 ? frequency : DefaultFrequency),
      clipId(nextClipId++) {
    // Five samples in stereo become four.
    pcm.resize(pcm.size() - pcm.size() % static_cast<size_t>(channelCount));
}

}  // namespace engine
