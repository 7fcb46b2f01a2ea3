// Transitions between a layer's states: when their exit time is reached and their conditions
// hold, and what firing one does (a jump, or a cross-fade; triggers it reads are used up).
#include <cmath>

#include "engine/anim/animator_evaluator.h"

namespace engine::detail::anim {

bool Evaluator::ExitReached(const AnimatorState& s, const AnimatorTransition& t, double before, double now) const {
    if (!t.hasExitTime) return true;
    if (s.loop && t.exitTime < 1.0f) {
        // Once per loop, as the time passes the exit point.
        return now > before && std::floor(now - t.exitTime) > std::floor(before - t.exitTime);
    }
    return now >= t.exitTime;
}

bool Evaluator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& cond : t.conditions) {
        const double v = pb.params[static_cast<size_t>(cond.parameter)];
        bool ok = false;
        switch (cond.mode) {
            case AnimatorConditionMode::If:
                ok = v != 0.0;
                break;
            case AnimatorConditionMode::IfNot:
                ok = v == 0.0;
                break;
            case AnimatorConditionMode::Greater:
                ok = v > cond.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = v < cond.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = v == std::round(cond.threshold);
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v != std::round(cond.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Evaluator::Fire(Animator::Playback::Layer& L, const AnimatorTransition& t) {
    for (const AnimatorCondition& cond : t.conditions)
        if (c.parameters[static_cast<size_t>(cond.parameter)].type == AnimatorParameterType::Trigger)
            pb.params[static_cast<size_t>(cond.parameter)] = 0.0;
    if (t.duration <= 0.0f) {
        L.state = t.to;
        L.time = t.offset;
        L.entered = true;
        L.next = -1;
        return;
    }
    L.next = t.to;
    L.nextTime = t.offset;
    L.nextEntered = true;
    L.fadeElapsed = 0.0f;
    L.fadeDuration = t.duration;
}

void Evaluator::CheckTransitions(const AnimatorLayer& layer, Animator::Playback::Layer& L, double before) {
    const AnimatorState& s = layer.states[static_cast<size_t>(L.state)];
    // Transitions from any state come first, then those of the current state, in file order.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : layer.transitions) {
            const bool any = t.from == AnimatorTransition::AnyState;
            if (pass == 0 ? !any : t.from != L.state) continue;
            if (any && t.to == L.state && !t.canTransitionToSelf) continue;
            if (!ExitReached(s, t, before, L.time) || !ConditionsHold(t)) continue;
            Fire(L, t);
            return;
        }
    }
}

}  // namespace engine::detail::anim
