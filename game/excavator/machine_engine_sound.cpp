/*
 * Bends the pitch and volume of the engine loop with lever deflection and bucket load. Start
 * remembers the sound's own settings as a base, and Update adds the eased effort and load to that
 * base, so the offsets do not pile up from frame to frame.
 */
#include "game/excavator/machine_engine_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/time/time.h"
#include "game/excavator/joy_stick_controller.h"
#include "game/shell/audio_manager.h"

namespace game {

GB_REGISTER_COMPONENT(MachineEngineSound);

namespace {
constexpr const char* EngineSoundName = "Excavator_Operating";
}

void MachineEngineSound::Start() {
    // LoadCarrier is reached by casting each component; the first match is kept as a component
    // handle and cast again on use.
    for (engine::Component* component : engine::FindObjectsOfType<engine::Component>())
        if (dynamic_cast<LoadCarrier*>(component)) {
            carrier = component;
            break;
        }
    for (JoyStickController* joystick : engine::FindObjectsOfType<JoyStickController>())
        joysticks.emplace_back(joystick);
    if (AudioManager* audio = AudioManager::instance())
        if (const Sound* sound = audio->Find(EngineSoundName)) {
            basePitch = sound->pitch;
            baseVolume = sound->volume;
            found = true;
        }
}

void MachineEngineSound::Update() {
    // Without the sound at Start there is no base to add to, so nothing runs.
    if (!found) return;
    float push = 0.0f;
    for (const auto& handle : joysticks)
        if (const JoyStickController* joystick = handle.Get())
            push = std::max({push, std::abs(joystick->X()), std::abs(joystick->Y())});
    float full = 0.0f;
    if (const auto* carried = dynamic_cast<const LoadCarrier*>(carrier.Get())) full = carried->LoadShare();
    // Makes the easing independent of frame rate: at response 4 and 60 frames per second, about 6%
    // of the gap closes per frame.
    const float k = 1.0f - std::exp(-response * engine::Time::deltaTime);
    effort += (std::min(push, 1.0f) - effort) * k;
    load += (full - load) * k;
    AudioManager* audio = AudioManager::instance();
    Sound* sound = audio ? audio->Find(EngineSoundName) : nullptr;
    engine::AudioSource* source = sound ? sound->source.Get() : nullptr;
    if (!source) return;
    // With the default offsets, full levers and a full bucket settle at the base pitch + 0.35 -
    // 0.08 = + 0.27.
    source->pitch = basePitch + effortPitch * effort + loadPitch * load;
    source->volume = baseVolume + effortVolume * effort + loadVolume * load;
}

}  // namespace game
