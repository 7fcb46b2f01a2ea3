#include "engine/audio/recording_audio_device.h"

#include <algorithm>

namespace engine {

void RecordingAudioDevice::Record(AudioDeviceCall call, VoiceId voice, double value) {
    auto it = active.find(voice);
    events.push_back({call, voice, it != active.end() ? it->second : std::string(), value});
}

VoiceId RecordingAudioDevice::StartVoice(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) {
    const VoiceId voice = NextVoiceId();
    active[voice] = clip ? clip->name() : std::string();
    Record(AudioDeviceCall::Start, voice, settings.gain);
    return voice;
}

void RecordingAudioDevice::StopVoice(VoiceId voice) {
    if (!active.contains(voice)) return;
    Record(AudioDeviceCall::Stop, voice, 0.0);
    active.erase(voice);
}

void RecordingAudioDevice::SetVoicePaused(VoiceId voice, bool paused) {
    Record(paused ? AudioDeviceCall::Pause : AudioDeviceCall::Resume, voice, 0.0);
}

void RecordingAudioDevice::SetVoiceGain(VoiceId voice, float gain) { Record(AudioDeviceCall::Gain, voice, gain); }
void RecordingAudioDevice::SetVoicePitch(VoiceId voice, float pitch) { Record(AudioDeviceCall::Pitch, voice, pitch); }
void RecordingAudioDevice::SetVoiceLooping(VoiceId voice, bool loop) {
    Record(AudioDeviceCall::Looping, voice, loop ? 1 : 0);
}
void RecordingAudioDevice::SeekVoice(VoiceId voice, double seconds) { Record(AudioDeviceCall::Seek, voice, seconds); }

void RecordingAudioDevice::SetMasterVolume(float volume) {
    master = volume;
    events.push_back({AudioDeviceCall::MasterVolume, 0, std::string(), volume});
}

int RecordingAudioDevice::StartCount(std::string_view clip) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const AudioDeviceEvent& e) {
        return e.call == AudioDeviceCall::Start && e.clip == clip;
    }));
}

int RecordingAudioDevice::StopCount(std::string_view clip) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const AudioDeviceEvent& e) {
        return e.call == AudioDeviceCall::Stop && e.clip == clip;
    }));
}

bool RecordingAudioDevice::IsActive(std::string_view clip) const {
    return std::any_of(active.begin(), active.end(), [&](auto& entry) { return entry.second == clip; });
}

}  // namespace engine
