#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

// A playing sound on a device; 0 is none.
using VoiceId = uint32_t;

struct VoiceSettings {
    // Source volume times one-shot scale, 0..1; the master volume is applied by the device.
    float gain = 1.0f;
    // Playback rate; 1 is the clip's own pitch.
    float pitch = 1.0f;
    bool loop = false;
    // Seconds into the clip to start from.
    double offset = 0.0;
    // Start held (the listener is paused); SetVoicePaused(false) lets it run.
    bool paused = false;
};

// Where sounds go: the machine's sound output, memory, or nowhere. The audio system keeps the
// play positions itself (on unscaled time), so every device agrees on what is playing; a device
// only makes it heard. Main thread only.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::string_view Name() const = 0;
    // False for devices that output nothing (null, recording).
    virtual bool Audible() const = 0;

    // 0 when the device has no voice left; the sound is then not heard but still timed.
    virtual VoiceId StartVoice(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) = 0;
    virtual void StopVoice(VoiceId voice) = 0;
    virtual void SetVoicePaused(VoiceId voice, bool paused) = 0;
    virtual void SetVoiceGain(VoiceId voice, float gain) = 0;
    virtual void SetVoicePitch(VoiceId voice, float pitch) = 0;
    virtual void SetVoiceLooping(VoiceId voice, bool loop) = 0;
    virtual void SeekVoice(VoiceId voice, double seconds) = 0;
    // 0..1, over everything.
    virtual void SetMasterVolume(float volume) = 0;
};

}  // namespace engine
