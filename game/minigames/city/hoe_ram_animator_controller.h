#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/minigames/city/hoe_ram_button_controller.h"

namespace game {

// The hoe ram's hammer: runs (its animation's bool "isOn") while either button is held.
class HoeRamAnimatorController : public engine::Component {
    GB_COMPONENT(HoeRamAnimatorController, engine::Component)
public:
    engine::Handle<HoeRamButtonController> leftButton;
    engine::Handle<HoeRamButtonController> rightButton;
    GB_FIELDS(leftButton, rightButton)
    GB_METHODS(SwitchOnHoeRam)

    // The hammer runs.
    bool IsOn() const;
    void SwitchOnHoeRam(bool isOn);

    void Awake() override;
    void Update() override;

private:
    engine::Handle<engine::Animator> anim;
    // What IsOn reports without an animation controller.
    bool on = false;
};

}  // namespace game
