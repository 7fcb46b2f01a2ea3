/*
 * Plays one main clip and any number of one-shots, keeping each sound's position here and using
 * the device only to make it heard. Starting a sound records it in Voices with the values the
 * device was given. Advance then compares those with the current fields, sends what changed, moves
 * the positions on and drops sounds that have ended. A voice's presence in Voices therefore means
 * it has not finished. Enabling registers the source with AudioSystem, which calls Advance at
 * frame end; disabling stops its sounds and unregisters it.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/audio/audio_clip_library.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/time/time.h"

namespace engine {

struct AudioSource::Voices {
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        // Seconds into the clip.
        double position = 0.0;
        // Volume scale of a one-shot; the main clip uses 1.
        float scale = 1.0f;
        // A sound started in a frame first moves in the next one.
        int64_t startFrame = 0;
        // This and the sent values below mirror what the device was last told, so Advance can send
        // changes only.
        bool devicePaused = false;
        float sentGain = 0.0f;
        float sentPitch = 1.0f;
        bool sentLoop = false;
    };

    std::optional<Voice> main;
    std::vector<Voice> oneShots;
    bool paused = false;
    // Where the next Play starts, set by SetTime while stopped.
    double startTime = 0.0;
    // Result of the last lookup and the name it was made for; a different name in the clip field
    // makes the pair stale.
    std::shared_ptr<const AudioClip> resolved;
    std::string resolvedName;
};

namespace {

// Volume 0.5, scale 0.5, master setting 0.8 and group setting 0.5 give 0.1. AudioListener::volume
// is left out because AudioSystem sends it to the device as the master volume; including it would
// apply it twice.
float Gain(const AudioSource& s, float scale) {
    if (s.mute) return 0.0f;
    const float group = s.music ? AudioListener::musicSetting : AudioListener::effectsSetting;
    const float player = std::clamp(AudioListener::masterSetting, 0.0f, 1.0f) * std::clamp(group, 0.0f, 1.0f);
    return std::clamp(s.volume, 0.0f, 1.0f) * std::max(scale, 0.0f) * player;
}

bool Held(const AudioSource& s, bool paused) { return paused || (AudioListener::pause && !s.ignoreListenerPause); }

AudioSource::Voices::Voice StartVoice(const AudioSource& s, AudioDevice& device, std::shared_ptr<const AudioClip> clip,
                                      float scale, bool loop, double offset, bool paused) {
    // Filling in the sent values here keeps the next Advance from repeating them. If the device
    // has no voice left, id is 0 and the entry is still kept, so the sound is timed as usual.
    AudioSource::Voices::Voice v;
    v.clip = std::move(clip);
    v.position = offset;
    v.scale = scale;
    v.startFrame = Time::frameCount;
    v.devicePaused = Held(s, paused);
    v.sentGain = Gain(s, scale);
    v.sentPitch = s.pitch;
    v.sentLoop = loop;
    v.id = device.StartVoice(
        v.clip,
        VoiceSettings{
            .gain = v.sentGain, .pitch = v.sentPitch, .loop = loop, .offset = offset, .paused = v.devicePaused});
    return v;
}

}  // namespace

AudioSource::AudioSource() : voices(std::make_unique<Voices>()) {}

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      mute(other.mute),
      ignoreListenerPause(other.ignoreListenerPause),
      music(other.music),
      voices(std::make_unique<Voices>()) {
    // A clip given through SetClip may not be in the library, so a clone that copied only its name
    // could fail to find it.
    voices->resolved = other.voices->resolved;
    voices->resolvedName = other.voices->resolvedName;
}

// Defined where Voices is complete, as unique_ptr needs to delete it.
AudioSource::~AudioSource() = default;

void AudioSource::SetClip(std::shared_ptr<const AudioClip> mainClip) {
    clip = mainClip ? mainClip->name() : std::string();
    voices->resolved = std::move(mainClip);
    // Matching the name to the clip field makes GetClip return this clip without asking the
    // library.
    voices->resolvedName = clip;
}

std::shared_ptr<const AudioClip> AudioSource::GetClip() const {
    // A null result for a non-empty name is looked up again on each call, so a clip added to the
    // library later is picked up.
    if (voices->resolvedName != clip || (!voices->resolved && !clip.empty())) {
        voices->resolvedName = clip;
        voices->resolved = clip.empty() ? nullptr : AudioClipLibrary::Get(clip);
    }
    return voices->resolved;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on " + (IsAlive() ? name() : std::string("a destroyed object")) +
                     " cannot play while it is disabled");
        return;
    }
    std::shared_ptr<const AudioClip> mainClip = GetClip();
    if (!mainClip) {
        // Only an empty name is reported here; the library logs a name it cannot load.
        if (clip.empty()) Log::Warning("AudioSource on " + name() + " has no clip to play");
        return;
    }
    AudioDevice& device = AudioSystem::Device();
    if (voices->main) device.StopVoice(voices->main->id);
    // One-shots held by Pause also resume, at the next Advance.
    voices->paused = false;
    // Clamped again because the clip may have changed since SetTime. The start time serves one
    // Play only, then goes back to 0.
    const double offset = std::clamp(voices->startTime, 0.0, static_cast<double>(mainClip->length()));
    voices->startTime = 0.0;
    voices->main = StartVoice(*this, device, std::move(mainClip), 1.0f, loop, offset, false);
}

void AudioSource::Stop() {
    AudioDevice& device = AudioSystem::Device();
    if (voices->main) device.StopVoice(voices->main->id);
    for (auto& v : voices->oneShots) device.StopVoice(v.id);
    voices->main.reset();
    voices->oneShots.clear();
    voices->paused = false;
    voices->startTime = 0.0;
}

void AudioSource::Pause() {
    voices->paused = true;
    // Zero seconds moves no position but sends the hold to the device now instead of at frame end.
    Advance(0.0, AudioListener::pause, AudioSystem::Device());
}

void AudioSource::UnPause() {
    voices->paused = false;
    // The voices stay held if the listener is paused and this source does not ignore that.
    Advance(0.0, AudioListener::pause, AudioSystem::Device());
}

// A hold by AudioListener::pause does not count: the source still reports that it is playing.
bool AudioSource::isPlaying() const { return !voices->paused && (voices->main || !voices->oneShots.empty()); }

void AudioSource::PlayOneShot(std::string_view clipName, float volumeScale) {
    PlayOneShot(AudioClipLibrary::Get(clipName), volumeScale);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on " + (IsAlive() ? name() : std::string("a destroyed object")) +
                     " cannot play a one-shot while it is disabled");
        return;
    }
    // A scale that is NaN or infinite becomes 1; a negative one becomes 0, which is silent but
    // still timed.
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f;
    // On a paused source the one-shot starts held and waits for UnPause, whereas Play ends the
    // pause.
    voices->oneShots.push_back(
        StartVoice(*this, AudioSystem::Device(), std::move(oneShot), scale, false, 0.0, voices->paused));
}

float AudioSource::time() const {
    return static_cast<float>(voices->main ? voices->main->position : voices->startTime);
}

void AudioSource::SetTime(float seconds) {
    double t = std::isfinite(seconds) ? std::max(0.0, static_cast<double>(seconds)) : 0.0;
    const std::shared_ptr<const AudioClip> c = voices->main ? voices->main->clip : GetClip();
    // With no clip to give a length, the time is kept as it is and Play limits it.
    if (c) t = std::min(t, static_cast<double>(c->length()));
    if (!voices->main) {
        voices->startTime = t;
        return;
    }
    voices->main->position = t;
    AudioSystem::Device().SeekVoice(voices->main->id, t);
}

int AudioSource::voiceCount() const { return (voices->main ? 1 : 0) + static_cast<int>(voices->oneShots.size()); }

void AudioSource::Advance(double seconds, bool listenerPaused, AudioDevice& device) {
    const bool held = voices->paused || (listenerPaused && !ignoreListenerPause);
    // A negative pitch counts as 0, so the position stands still.
    const double rate = std::isfinite(pitch) ? std::max(0.0f, pitch) : 1.0;
    // Returns false once the voice has reached its end and was stopped.
    auto step = [&](Voices::Voice& v, bool looping) {
        if (held != v.devicePaused) {
            device.SetVoicePaused(v.id, held);
            v.devicePaused = held;
        }
        const float gain = Gain(*this, v.scale);
        if (gain != v.sentGain) {
            device.SetVoiceGain(v.id, gain);
            v.sentGain = gain;
        }
        if (pitch != v.sentPitch) {
            device.SetVoicePitch(v.id, pitch);
            v.sentPitch = pitch;
        }
        if (looping != v.sentLoop) {
            device.SetVoiceLooping(v.id, looping);
            v.sentLoop = looping;
        }
        // Changes above are sent even when the position does not move. A sound started this frame
        // waits, or it would be credited with time from before it began.
        if (held || seconds <= 0.0 || v.startFrame >= Time::frameCount) return true;
        // At pitch 2, a step of 0.5 s moves 1 s into the clip.
        v.position += seconds * rate;
        const double length = v.clip->length();
        if (v.position < length) return true;
        // Keeps the overshoot so loops stay in time: 2.3 s in a 2 s clip becomes 0.3 s. An empty
        // clip ends instead, since fmod by zero gives NaN.
        if (looping && length > 0.0) {
            v.position = std::fmod(v.position, length);
            return true;
        }
        device.StopVoice(v.id);
        return false;
    };
    if (voices->main && !step(*voices->main, loop)) voices->main.reset();
    // One-shots never loop, whatever the source's loop field says.
    std::erase_if(voices->oneShots, [&](Voices::Voice& v) { return !step(v, false); });
}

void AudioSource::MoveVoices(AudioDevice& from, AudioDevice& to) {
    auto move = [&](Voices::Voice& v, bool looping) {
        from.StopVoice(v.id);
        // Voice ids belong to the device that gave them, so the old one is replaced. Passing on
        // the recorded gain, pitch and hold keeps the record true for the new device.
        v.id = to.StartVoice(v.clip, VoiceSettings{.gain = v.sentGain,
                                                   .pitch = v.sentPitch,
                                                   .loop = looping,
                                                   .offset = v.position,
                                                   .paused = v.devicePaused});
    };
    if (voices->main) move(*voices->main, loop);
    for (auto& v : voices->oneShots) move(v, false);
}

void AudioSource::OnEnable() {
    AudioSystem::Register(*this);
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() {
    // Stopping comes first because an unregistered source is no longer advanced, so its sounds
    // would never reach their end.
    Stop();
    AudioSystem::Unregister(*this);
}

GB_REGISTER_COMPONENT(AudioSource);

}  // namespace engine
