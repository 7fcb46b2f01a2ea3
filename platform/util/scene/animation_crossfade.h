#pragma once
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Tarkel::Jobyard {

// Cross-fades its animator to a state named by scene wiring.
class AnimationCrossfade : public engine::Component {
    GB_COMPONENT(AnimationCrossfade, engine::Component)
public:
    // Own animator, taken at start.
    engine::Handle<engine::Animator> animator;
    GB_METHODS(Crossfade)

    // Fades into the state over half of that state's length.
    void Crossfade(std::string animation);

    void Start() override;
};

}  // namespace Tarkel::Jobyard
