/*
 * Starts a cross-fade on the object's own animator, timed by the length and speed of the state it
 * fades to.
 */
#include "platform/util/scene/animation_crossfade.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(AnimationCrossfade);

void AnimationCrossfade::Start() { animator = GetComponent<engine::Animator>(); }

void AnimationCrossfade::Crossfade(std::string animation) {
    engine::Animator* anim = animator.Get();
    if (!anim) return;
    // The fade is half the destination state's length in seconds at its speed.
    float length = 1.0f;
    // Without a controller or a state of that name the length stays 1, giving a fade of 0.5.
    if (const engine::AnimatorController* controller = anim->runtimeController()) {
        for (const engine::AnimatorLayer& layer : controller->layers) {
            const int index = layer.FindState(animation);
            if (index < 0) continue;
            const engine::AnimatorState& state = layer.states[static_cast<size_t>(index)];
            length = controller->StateLength(state);
            // A state 3 s long at speed -2 plays for 1.5 s and fades for 0.75 s; fabs keeps
            // reversed states positive, and speed 0 is left out of the division.
            if (state.speed != 0.0f) length /= std::fabs(state.speed);
            break;
        }
    }
    anim->CrossFade(animation, 0.5f * length);
}

}  // namespace Tarkel::Jobyard
