#pragma once
#include <string>

#include "engine/core/field_visitor.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/routine/routine.h"
#include "game/minigames/arcade/powerup_ui.h"

namespace game {

// One power-up of the arcade ("speed", "armor" or "tesla"): granted by a power-up balloon, it
// runs for time seconds with its HUD icon while its visual shows on the machine.
struct Powerup {
    std::string name;
    bool active = false;
    // Seconds of one grant.
    float time = 10.0f;
    // Seconds left while active.
    float timer = 0.0f;
    // Shown exactly while the power-up runs.
    engine::Handle<engine::SceneObject> visual;
    // The HUD icon, carrying a PowerupUI.
    engine::Handle<engine::SceneObject> uiTemplate;
    // The icon of the current grant.
    engine::Handle<PowerupUI> ui;
    // The countdown of the current grant.
    engine::RoutineHandle routine;
    // Shown at the drum cutter when granted; optional.
    engine::Handle<engine::SceneObject> popupTemplate;
    // Clip played when granted; optional.
    std::string soundEffect;
    GB_RECORD(name, active, time, timer, visual, uiTemplate, popupTemplate, soundEffect)
};

}  // namespace game
