/*
 * Holds the output device and the list of enabled sources, and drives both at the end of each
 * frame. Sources join and leave through Register and Unregister. OnFrameEnd sends the master
 * volume if it changed, drops dead handles and advances each source by unscaled time. Swapping the
 * device carries playing sounds over, and a null device stands in until a real one is set.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_device.h"
#include "engine/audio/openal_audio_device.h"
#include "engine/base/log.h"
#include "engine/time/time.h"

namespace engine {
namespace {

struct SystemState {
    std::unique_ptr<AudioDevice> device = std::make_unique<NullAudioDevice>();
    std::vector<Handle<AudioSource>> sources;
    // Below 0: not sent yet.
    float sentMasterVolume = -1.0f;
    bool warnedSilent = false;
};

SystemState& State() {
    static SystemState state;
    return state;
}

}  // namespace

AudioSystem& AudioSystem::Instance() { return Runtime::InstalledSystem<AudioSystem>(); }

AudioDevice& AudioSystem::Device() {
    Instance();
    return *State().device;
}

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    Instance();
    auto& st = State();
    if (!device) device = std::make_unique<NullAudioDevice>();
    // The old device has to live through the loop, because MoveVoices stops each voice on it
    // before starting it on the new one.
    std::unique_ptr<AudioDevice> old = std::move(st.device);
    st.device = std::move(device);
    for (auto& handle : st.sources)
        if (AudioSource* s = handle.Get()) s->MoveVoices(*old, *st.device);
    // No clamped volume equals -1, so the next OnFrameEnd is sure to send the master volume to the
    // new device.
    st.sentMasterVolume = -1.0f;
}

bool AudioSystem::OpenDefaultDevice() {
    std::string error;
    auto device = OpenAlAudioDevice::OpenDefault(&error);
    return UseOutputDevice(std::move(device), error);
}

bool AudioSystem::UseOutputDevice(std::unique_ptr<AudioDevice> device, std::string_view whyMissing) {
    if (device) {
        Log::Info("Audio: sound goes to " + std::string(device->Name()));
        SetDevice(std::move(device));
        return true;
    }
    // On failure the current device stays in place, and the warning is given once however often
    // opening is tried.
    auto& st = State();
    if (!st.warnedSilent)
        Log::Warning("Audio: no sound device could be opened (" + std::string(whyMissing) + "); the game runs silent");
    st.warnedSilent = true;
    return false;
}

void AudioSystem::Register(AudioSource& source) {
    Instance();
    auto& list = State().sources;
    // A source listed twice would be advanced twice a frame and run at double speed.
    if (std::find(list.begin(), list.end(), &source) == list.end()) list.emplace_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) {
    std::erase_if(State().sources, [&](const Handle<AudioSource>& h) { return h.GetId() == source.GetId() || !h; });
}

void AudioSystem::OnFrameEnd() {
    auto& st = State();
    const float master = std::clamp(AudioListener::volume, 0.0f, 1.0f);
    if (master != st.sentMasterVolume) {
        st.device->SetMasterVolume(master);
        st.sentMasterVolume = master;
    }
    std::erase_if(st.sources, [](const Handle<AudioSource>& h) { return !h; });
    const double step = Time::unscaledDeltaTime;
    for (size_t i = 0; i < st.sources.size(); ++i)
        if (AudioSource* s = st.sources[i].Get()) s->Advance(step, AudioListener::pause, *st.device);
}

// The device stays open and the player's own volume settings are kept; only the source list,
// master volume and pause go back to their starting state.
void AudioSystem::OnReset() {
    auto& st = State();
    st.sources.clear();
    AudioListener::volume = 1.0f;
    AudioListener::pause = false;
    st.sentMasterVolume = -1.0f;
}

}  // namespace engine
