#pragma once
// One evaluation of an animator's playback: advancing the states' times (animator_states.cpp),
// the transitions (animator_transitions.cpp), the animation events passed on the way
// (animator_events.cpp) and the pose sampled from the clips (animator_sampling.cpp).
// Private to engine/anim.
#include <utility>
#include <vector>

#include "engine/anim/animator_playback.h"

namespace engine::detail::anim {

class Evaluator {
public:
    Evaluator(Animator::Playback& p, float animatorSpeed) : pb(p), c(*p.ctrl), speed(animatorSpeed) {}

    float StateSpeed(const AnimatorState& s) const {
        float v = s.speed * speed;
        if (s.speedParameter >= 0) v *= static_cast<float>(pb.params[static_cast<size_t>(s.speedParameter)]);
        return v;
    }

    // Moves every layer's times on by dt seconds, runs the transitions and finishes cross-fades.
    void Advance(float dt);
    // Samples the clips of every layer's states and writes the blended pose into the bones.
    void Pose();

private:
    // Moves one state's time on by dt seconds and collects the events it passes.
    void AdvanceState(const AnimatorLayer& layer, int stateIndex, double& time, bool& entered, float dt);
    void CollectEvents(const AnimationClip& clip, bool loop, double from, double to, bool inclusiveStart);
    bool ExitReached(const AnimatorState& s, const AnimatorTransition& t, double before, double now) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void Fire(Animator::Playback::Layer& L, const AnimatorTransition& t);
    void CheckTransitions(const AnimatorLayer& layer, Animator::Playback::Layer& L, double before);
    // Samples one state's clip into values/has for the bound properties it animates.
    void SampleState(const AnimatorLayer& layer, int stateIndex, double time, std::vector<Vector4>& values,
                     std::vector<uint8_t>& has);

    Animator::Playback& pb;
    const AnimatorController& c;
    float speed;
    std::vector<std::pair<double, const AnimationEvent*>> hits;
};

}  // namespace engine::detail::anim
