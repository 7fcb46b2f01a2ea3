/*
 * Steps the slide through its looks by switching the objects that carry the hit volumes. Hit only
 * plays the animation; Exit changes the look, so a full step takes a Hit and then an Exit with the
 * same look.
 */
#include "game/minigames/park/slide_animator_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "game/minigames/park/slide_hit_controller.h"

namespace game {

GB_REGISTER_COMPONENT(SlideAnimatorController);

void SlideAnimatorController::Awake() {
    if (!animator) animator = GetComponent<engine::Animator>();
}

void SlideAnimatorController::Start() {
    // Sets the starting look whatever the scene had active, so that only the first volume can be
    // hit.
    Show(slide1, true);
    Show(slide2, false);
    Show(slide3, false);
}

void SlideAnimatorController::Show(const engine::Handle<SlideHitController>& look, bool shown) {
    if (SlideHitController* hit = look.Get()) hit->sceneObject().SetActive(shown);
}

// The look stays as it is here, because the machine is still inside its volume.
void SlideAnimatorController::Hit(SlideCollider look) {
    engine::Animator* anim = animator.Get();
    if (!anim) return;
    switch (look) {
        case SlideCollider::Slide1:
            anim->SetTrigger("Hit1");
            break;
        case SlideCollider::Slide2:
            anim->SetTrigger("Hit2");
            break;
        case SlideCollider::Slide3:
            anim->SetTrigger("Hit3");
            break;
    }
}

// Hides the look that was left and shows its successor: Slide1 gives way to slide2, Slide2 to
// slide3. After Slide3 nothing follows, and ShownLook returns -1.
void SlideAnimatorController::Exit(SlideCollider look) {
    switch (look) {
        case SlideCollider::Slide1:
            Show(slide1, false);
            Show(slide2, true);
            break;
        case SlideCollider::Slide2:
            Show(slide2, false);
            Show(slide3, true);
            break;
        case SlideCollider::Slide3:
            Show(slide3, false);
            break;
    }
}

int SlideAnimatorController::ShownLook() const {
    const engine::Handle<SlideHitController>* looks[] = {&slide1, &slide2, &slide3};
    // Reads the answer from the objects' own active flags, so no separate state has to be kept in
    // step: after Exit(Slide1) the second entry is active and the result is 1. Empty handles are
    // passed over.
    for (int i = 0; i < 3; ++i)
        if (const SlideHitController* hit = looks[i]->Get(); hit && hit->sceneObject().activeSelf()) return i;
    return -1;
}

}  // namespace game
