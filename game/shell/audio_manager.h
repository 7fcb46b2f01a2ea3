#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "game/shell/sound.h"

namespace game {

// Plays every sound of a scene by name, so game code never handles clips. One per scene; a
// second one created while the first lives removes its own object.
class AudioManager : public engine::Component {
    GB_COMPONENT(AudioManager, engine::Component)
public:
    // The scene's manager, or nullptr.
    static AudioManager* instance();

    std::vector<Sound> sounds;
    GB_FIELDS(sounds)
    GB_METHODS(Play, Stop)

    // Starts the first sound of that name unless it is already playing. An unknown name logs
    // "Sound: <name> not found!" as an error.
    void Play(const std::string& name);
    // Stops it if it plays; the same lookup and error.
    void Stop(const std::string& name);
    // Play of one name picked uniformly at random (engine::Random).
    void PlayRandomAudio(const std::vector<std::string>& clips);

    // The sound of that name, or nullptr (no log).
    Sound* Find(std::string_view name);

    void Awake() override;
    void OnDestroy() override;

private:
    Sound* Lookup(const std::string& name);
};

}  // namespace game
