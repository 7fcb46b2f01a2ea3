#pragma once
#include <memory>
#include <string_view>

#include "engine/audio/audio_device.h"
#include "engine/core/runtime.h"

namespace engine {

class AudioSource;

// Times every playing sound and hands it to the device. At the end of each frame it moves the
// play positions of all sources on by the unscaled frame time (sounds do not slow down or stop
// with the time scale), ends one-shots and non-looping sounds that reached their end, and sends
// volume, pitch and pause changes to the device. Starts and stops reach the device at once.
class AudioSystem final : public EngineSystem {
public:
    // The device in use: the null device until another is set.
    static AudioDevice& Device();
    // Replaces the device; sounds that are playing carry on on the new one. Returns the device.
    template <class T>
    static T* UseDevice(std::unique_ptr<T> device) {
        T* raw = device.get();
        SetDevice(std::move(device));
        return raw;
    }
    static void SetDevice(std::unique_ptr<AudioDevice> device);
    // Opens the machine's sound output. Without one the null device stays, and a warning says
    // once that the game runs silent. False then.
    static bool OpenDefaultDevice();
    // The same for an output opened elsewhere: device, or nullptr and the reason there is none.
    static bool UseOutputDevice(std::unique_ptr<AudioDevice> device, std::string_view whyMissing);

    void OnFrameEnd() override;
    void OnReset() override;

private:
    friend class AudioSource;
    static AudioSystem& Instance();
    static void Register(AudioSource& source);
    static void Unregister(AudioSource& source);
};

}  // namespace engine
