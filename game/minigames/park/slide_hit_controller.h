#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"
#include "game/minigames/park/slide_collider.h"

namespace engine {
class Collider;
}

namespace game {

class SlideAnimatorController;

// The hit volume of one look of the slide: a machine part (tag "Player") entering it is a damage
// point, with "Damage Metal", the look's hit animation and the damage effect; leaving it moves
// the slide on to its next look.
class SlideHitController : public engine::Component {
    GB_COMPONENT(SlideHitController, engine::Component)
public:
    // Played on each hit; may be empty.
    engine::Handle<engine::ParticleSystem> damage;
    // Which look this volume belongs to.
    SlideCollider currentSlide = SlideCollider::Slide1;
    // Found on creation (the nearest above this volume) when not set.
    engine::Handle<SlideAnimatorController> slideAnimatorController;
    GB_FIELDS(damage, currentSlide, slideAnimatorController)

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    // Machine parts inside the volume now: the look moves on when the last one leaves.
    int partsInside = 0;
};

}  // namespace game
