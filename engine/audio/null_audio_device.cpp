#include "engine/audio/null_audio_device.h"

namespace engine {

VoiceId NullAudioDevice::StartVoice(const std::shared_ptr<const AudioClip>&, const VoiceSettings&) {
    return NextVoiceId();
}

}  // namespace engine
