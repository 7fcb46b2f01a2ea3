// The OpenAL Soft device. Each clip is uploaded once into a buffer (keyed by the clip's id and
// dropped when the clip is gone and no voice uses it); each voice is a non-positional source
// taken from a pool. The OpenAL headers stay in this file.
#include "engine/audio/openal_audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/base/log.h"

namespace engine {

struct OpenAlAudioDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    std::string name;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

    struct Buffer {
        ALuint id = 0;
        std::weak_ptr<const AudioClip> clip;
        int users = 0;
    };
    std::unordered_map<uint64_t, Buffer> buffers;
    struct Voice {
        ALuint source = 0;
        uint64_t clip = 0;
    };
    std::unordered_map<VoiceId, Voice> voices;
    std::vector<ALuint> freeSources;
    VoiceId nextVoice = 1;
    bool warnedNoSource = false;

    void MakeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    ~Impl() {
        if (context) {
            MakeCurrent();
            for (auto& [id, v] : voices) {
                alSourceStop(v.source);
                alDeleteSources(1, &v.source);
            }
            if (!freeSources.empty()) alDeleteSources(static_cast<ALsizei>(freeSources.size()), freeSources.data());
            for (auto& [id, b] : buffers) alDeleteBuffers(1, &b.id);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        if (auto it = buffers.find(clip->id()); it != buffers.end()) return it->second.id;
        // Uploads of clips that are gone are freed when new ones come.
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired() && it->second.users == 0) {
                alDeleteBuffers(1, &it->second.id);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        const auto data = clip->data();
        alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.data(),
                     static_cast<ALsizei>(data.size_bytes()), clip->frequency());
        if (alGetError() != AL_NO_ERROR) {
            if (id) alDeleteBuffers(1, &id);
            Log::Warning("Audio: clip " + clip->name() + " could not be uploaded to the sound device");
            return 0;
        }
        buffers[clip->id()] = Buffer{id, clip, 0};
        return id;
    }

    ALuint TakeSource() {
        if (!freeSources.empty()) {
            const ALuint s = freeSources.back();
            freeSources.pop_back();
            return s;
        }
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) return 0;
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
        return s;
    }

    const Voice* Find(VoiceId voice) const {
        auto it = voices.find(voice);
        return it == voices.end() ? nullptr : &it->second;
    }
};

namespace {

float AlPitch(float pitch) { return std::clamp(pitch, 0.01f, 4.0f); }

}  // namespace

OpenAlAudioDevice::OpenAlAudioDevice(std::unique_ptr<Impl> i) : impl(std::move(i)) {}
OpenAlAudioDevice::~OpenAlAudioDevice() = default;

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::OpenDefault(std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        if (error) *error = "no OpenAL output device";
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context) {
        if (error) *error = "the OpenAL context could not be created";
        return nullptr;
    }
    alcMakeContextCurrent(impl->context);
    const ALCchar* deviceName = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
    impl->name = std::string("openal: ") + (deviceName ? deviceName : "default");
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(std::move(impl)));
}

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::OpenLoopback(int sampleRate, std::string* error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        if (error) *error = "OpenAL has no loopback device";
        return nullptr;
    }
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto impl = std::make_unique<Impl>();
    impl->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !formatSupported || !impl->renderSamples) {
        if (error) *error = "OpenAL's loopback functions are missing";
        return nullptr;
    }
    impl->device = openLoopback(nullptr);
    if (!impl->device) {
        if (error) *error = "the OpenAL loopback device could not be opened";
        return nullptr;
    }
    if (!formatSupported(impl->device, sampleRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
        if (error) *error = "the loopback device cannot render 16-bit stereo at " + std::to_string(sampleRate) + " Hz";
        return nullptr;
    }
    const ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, sampleRate, 0};
    impl->context = alcCreateContext(impl->device, attributes);
    if (!impl->context) {
        if (error) *error = "the OpenAL loopback context could not be created";
        return nullptr;
    }
    alcMakeContextCurrent(impl->context);
    impl->loopback = true;
    impl->name = "openal: loopback";
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(std::move(impl)));
}

std::string_view OpenAlAudioDevice::Name() const { return impl->name; }

VoiceId OpenAlAudioDevice::StartVoice(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) {
    if (!clip || clip->samples() == 0) return 0;
    impl->MakeCurrent();
    const ALuint buffer = impl->BufferFor(clip);
    if (!buffer) return 0;
    const ALuint source = impl->TakeSource();
    if (!source) {
        if (!impl->warnedNoSource) Log::Warning("Audio: the sound device has no free voice; some sounds are not heard");
        impl->warnedNoSource = true;
        return 0;
    }
    alSourceRewind(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, std::clamp(settings.gain, 0.0f, 1.0f));
    alSourcef(source, AL_PITCH, AlPitch(settings.pitch));
    alSourcef(source, AL_SEC_OFFSET,
              static_cast<ALfloat>(std::clamp(settings.offset, 0.0, static_cast<double>(clip->length()))));
    // A paused voice stays in its initial state, which keeps the offset for its first play.
    if (!settings.paused) alSourcePlay(source);
    const VoiceId voice = impl->nextVoice++;
    impl->voices[voice] = {source, clip->id()};
    ++impl->buffers[clip->id()].users;
    return voice;
}

void OpenAlAudioDevice::StopVoice(VoiceId voice) {
    auto it = impl->voices.find(voice);
    if (it == impl->voices.end()) return;
    impl->MakeCurrent();
    alSourceStop(it->second.source);
    alSourcei(it->second.source, AL_BUFFER, 0);
    impl->freeSources.push_back(it->second.source);
    if (auto b = impl->buffers.find(it->second.clip); b != impl->buffers.end()) --b->second.users;
    impl->voices.erase(it);
}

void OpenAlAudioDevice::SetVoicePaused(VoiceId voice, bool paused) {
    const Impl::Voice* v = impl->Find(voice);
    if (!v) return;
    impl->MakeCurrent();
    if (paused)
        alSourcePause(v->source);
    else
        alSourcePlay(v->source);
}

void OpenAlAudioDevice::SetVoiceGain(VoiceId voice, float gain) {
    if (const Impl::Voice* v = impl->Find(voice)) {
        impl->MakeCurrent();
        alSourcef(v->source, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    }
}

void OpenAlAudioDevice::SetVoicePitch(VoiceId voice, float pitch) {
    if (const Impl::Voice* v = impl->Find(voice)) {
        impl->MakeCurrent();
        alSourcef(v->source, AL_PITCH, AlPitch(pitch));
    }
}

void OpenAlAudioDevice::SetVoiceLooping(VoiceId voice, bool loop) {
    if (const Impl::Voice* v = impl->Find(voice)) {
        impl->MakeCurrent();
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void OpenAlAudioDevice::SeekVoice(VoiceId voice, double seconds) {
    if (const Impl::Voice* v = impl->Find(voice)) {
        impl->MakeCurrent();
        alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(std::max(0.0, seconds)));
    }
}

void OpenAlAudioDevice::SetMasterVolume(float volume) {
    impl->MakeCurrent();
    alListenerf(AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

bool OpenAlAudioDevice::RenderLoopback(std::span<int16_t> stereoOut) {
    if (!impl->loopback) return false;
    impl->MakeCurrent();
    impl->renderSamples(impl->device, stereoOut.data(), static_cast<ALCsizei>(stereoOut.size() / 2));
    return true;
}

}  // namespace engine
