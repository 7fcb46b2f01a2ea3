/*
 * Plays sounds by name through one audio source per entry of sounds. Awake claims the single
 * instance, then creates and sets up the sources on its own scene object; Play and Stop look an
 * entry up and act on its source.
 */
#include "game/shell/audio_manager.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/single_instance.h"

namespace game {

GB_REGISTER_COMPONENT(AudioManager);

AudioManager* AudioManager::instance() { return engine::SingleInstance<AudioManager>::Get(); }

void AudioManager::Awake() {
    // An instance that fails the claim gets no sources from here.
    if (!engine::SingleInstance<AudioManager>::Claim(this)) return;
    for (Sound& sound : sounds) {
        auto* source = sceneObject().AddComponent<engine::AudioSource>();
        // The manager decides when each sound starts.
        source->playOnAwake = false;
        source->clip = sound.clip;
        source->volume = sound.volume;
        source->pitch = sound.pitch;
        source->loop = sound.loop;
        // True only when the name begins with "Music": "MusicMenu" counts, "MenuMusic" does not.
        source->music = sound.name.rfind("Music", 0) == 0;
        sound.source = source;
        if (sound.playOnCreation) source->Play();
    }
}

void AudioManager::OnDestroy() { engine::SingleInstance<AudioManager>::Release(this); }

// Names should be unique, as the first match wins. The pointer refers into the vector and is valid
// only while sounds is not resized.
Sound* AudioManager::Find(std::string_view name) {
    for (Sound& sound : sounds)
        if (sound.name == name) return &sound;
    return nullptr;
}

Sound* AudioManager::Lookup(const std::string& name) {
    Sound* sound = Find(name);
    if (!sound) engine::Log::Error("Sound: " + name + " not found!");
    return sound;
}

void AudioManager::Play(const std::string& name) {
    Sound* sound = Lookup(name);
    if (!sound) return;
    engine::AudioSource* source = sound->source.Get();
    // A sound already playing is left to run on, not restarted.
    if (source && !source->isPlaying()) source->Play();
}

void AudioManager::Stop(const std::string& name) {
    Sound* sound = Lookup(name);
    if (!sound) return;
    engine::AudioSource* source = sound->source.Get();
    if (source && source->isPlaying()) source->Stop();
}

void AudioManager::PlayRandomAudio(const std::vector<std::string>& clips) {
    if (clips.empty()) return;
    // The upper bound is the list's size, so the index relies on Range leaving that bound out.
    Play(clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))]);
}

}  // namespace game
