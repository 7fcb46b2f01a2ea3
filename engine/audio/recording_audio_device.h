#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/null_audio_device.h"

namespace engine {

enum class AudioDeviceCall { Start, Stop, Pause, Resume, Gain, Pitch, Looping, Seek, MasterVolume };

struct AudioDeviceEvent {
    AudioDeviceCall call = AudioDeviceCall::Start;
    VoiceId voice = 0;
    // The voice's clip (empty for MasterVolume).
    std::string clip;
    // Gain, pitch, seek seconds, master volume, or 1/0 for looping.
    double value = 0.0;
};

// A null device that writes down every call, so tests can assert "played Dig Dirt once".
class RecordingAudioDevice final : public NullAudioDevice {
public:
    std::string_view Name() const override { return "recording"; }
    VoiceId StartVoice(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) override;
    void StopVoice(VoiceId voice) override;
    void SetVoicePaused(VoiceId voice, bool paused) override;
    void SetVoiceGain(VoiceId voice, float gain) override;
    void SetVoicePitch(VoiceId voice, float pitch) override;
    void SetVoiceLooping(VoiceId voice, bool loop) override;
    void SeekVoice(VoiceId voice, double seconds) override;
    void SetMasterVolume(float volume) override;

    const std::vector<AudioDeviceEvent>& Events() const { return events; }
    // Voices of this clip started / stopped so far.
    int StartCount(std::string_view clip) const;
    int StopCount(std::string_view clip) const;
    // Voices started and not yet stopped.
    int ActiveVoiceCount() const { return static_cast<int>(active.size()); }
    bool IsActive(std::string_view clip) const;
    float masterVolume() const { return master; }
    void Clear() { events.clear(); }

private:
    void Record(AudioDeviceCall call, VoiceId voice, double value);

    std::vector<AudioDeviceEvent> events;
    std::unordered_map<VoiceId, std::string> active;
    float master = 1.0f;
};

}  // namespace engine
