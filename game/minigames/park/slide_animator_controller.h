#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/minigames/park/slide_collider.h"

namespace game {

class SlideHitController;

// The playground slide, which must not be hit. It shows one look at a time: whole, dented, then
// wrecked, then gone. A hit plays the look's "Hit1".."Hit3" animation trigger; when the machine
// leaves the look it was hit in, the slide moves on to the next look.
class SlideAnimatorController : public engine::Component {
    GB_COMPONENT(SlideAnimatorController, engine::Component)
public:
    // Its own animation controller, taken on creation when not set.
    engine::Handle<engine::Animator> animator;
    // The hit volumes of the three looks, each on the look's own object.
    engine::Handle<SlideHitController> slide1;
    engine::Handle<SlideHitController> slide2;
    engine::Handle<SlideHitController> slide3;
    GB_FIELDS(animator, slide1, slide2, slide3)

    void Awake() override;
    void Start() override;
    void Hit(SlideCollider look);
    void Exit(SlideCollider look);

    // The index of the look shown now (0..2), or -1 once the slide is gone.
    int ShownLook() const;

private:
    static void Show(const engine::Handle<SlideHitController>& look, bool shown);
};

}  // namespace game
