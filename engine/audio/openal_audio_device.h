#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/audio_device.h"

namespace engine {

// Sound through OpenAL Soft: the machine's output, or a loopback device that mixes into memory
// (tests hear what the game plays without touching the sound card).
class OpenAlAudioDevice final : public AudioDevice {
public:
    // The default output; nullptr with the reason in error when there is none.
    static std::unique_ptr<OpenAlAudioDevice> OpenDefault(std::string* error = nullptr);
    // A device that renders only when asked (RenderLoopback), in 16-bit stereo.
    static std::unique_ptr<OpenAlAudioDevice> OpenLoopback(int sampleRate = AudioClip::DefaultFrequency,
                                                           std::string* error = nullptr);
    ~OpenAlAudioDevice() override;

    std::string_view Name() const override;
    bool Audible() const override { return true; }
    VoiceId StartVoice(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) override;
    void StopVoice(VoiceId voice) override;
    void SetVoicePaused(VoiceId voice, bool paused) override;
    void SetVoiceGain(VoiceId voice, float gain) override;
    void SetVoicePitch(VoiceId voice, float pitch) override;
    void SetVoiceLooping(VoiceId voice, bool loop) override;
    void SeekVoice(VoiceId voice, double seconds) override;
    void SetMasterVolume(float volume) override;

    // Loopback devices only: mixes stereoOut.size() / 2 frames of interleaved left/right samples.
    // False on a device that plays to the machine.
    bool RenderLoopback(std::span<int16_t> stereoOut);

private:
    struct Impl;
    explicit OpenAlAudioDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
