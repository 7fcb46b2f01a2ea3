#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioDevice;

// Plays clips on its object: one main clip (Play, Stop, Pause, loop) and any number of
// overlapping one-shots. Play positions run on unscaled time, so a sound keeps playing while
// the game's time scale is 0; AudioListener::pause holds them instead. Disabling the source
// stops everything it plays.
class AudioSource final : public Component {
    GB_COMPONENT(AudioSource, Component)
public:
    // Name of the main clip in the clip library ("Dig Dirt").
    std::string clip;
    // 0..1.
    float volume = 1.0f;
    // Playback rate: 2 plays an octave up in half the time.
    float pitch = 1.0f;
    bool loop = false;
    // Play the main clip whenever the source is enabled.
    bool playOnAwake = true;
    bool mute = false;
    // Keep playing while AudioListener::pause is set (pause-menu sounds).
    bool ignoreListenerPause = false;
    // Follows the player's music volume; other sources follow the effects volume.
    bool music = false;
    GB_FIELDS(clip, volume, pitch, loop, playOnAwake, mute, ignoreListenerPause, music)
    GB_METHODS(Play, Stop, Pause, UnPause)

    AudioSource();
    // A clone copies the fields, not what is playing.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // Uses a clip made in code as the main clip (clip takes its name).
    void SetClip(std::shared_ptr<const AudioClip> mainClip);
    // The main clip, or nullptr when clip names nothing.
    std::shared_ptr<const AudioClip> GetClip() const;

    // Starts the main clip from the beginning (or from the time set while stopped).
    void Play();
    // Stops the main clip and every one-shot.
    void Stop();
    // Holds everything this source plays where it is; UnPause goes on from there.
    void Pause();
    void UnPause();
    // True while the main clip or a one-shot plays (and the source is not paused).
    bool isPlaying() const;
    // Plays a clip once over whatever else plays; it ends by itself.
    void PlayOneShot(std::string_view clipName, float volumeScale = 1.0f);
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
    // Seconds into the main clip.
    float time() const;
    void SetTime(float seconds);
    // Sounds playing now: the main clip and the one-shots.
    int voiceCount() const;

    void OnEnable() override;
    void OnDisable() override;

    // What is playing; private to audio_source.cpp.
    struct Voices;

private:
    friend class AudioSystem;
    // Moves the play positions on by seconds of unscaled time and sends changes to the device.
    void Advance(double seconds, bool listenerPaused, AudioDevice& device);
    // Hands every playing sound from one device to another.
    void MoveVoices(AudioDevice& from, AudioDevice& to);

    std::unique_ptr<Voices> voices;
};

}  // namespace engine
