#pragma once
#include "engine/audio/audio_device.h"

namespace engine {

// Plays nothing. The headless game and tests use it; positions still advance in the audio
// system, so sources start, loop and end as they would with sound.
class NullAudioDevice : public AudioDevice {
public:
    std::string_view Name() const override { return "null"; }
    bool Audible() const override { return false; }
    VoiceId StartVoice(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) override;
    void StopVoice(VoiceId) override {}
    void SetVoicePaused(VoiceId, bool) override {}
    void SetVoiceGain(VoiceId, float) override {}
    void SetVoicePitch(VoiceId, float) override {}
    void SetVoiceLooping(VoiceId, bool) override {}
    void SeekVoice(VoiceId, double) override {}
    void SetMasterVolume(float) override {}

protected:
    VoiceId NextVoiceId() { return nextVoice++; }

private:
    VoiceId nextVoice = 1;
};

}  // namespace engine
