// The states each layer plays: their times advancing with speed and cross-fades, Play and
// CrossFade jumping or fading to a state, and what the state queries report.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animator_evaluator.h"
#include "engine/anim/animator_playback.h"

namespace engine::detail::anim {

// Rebuilds layers and params in the controller's order, so that one index serves both sides.
// Without a controller both stay empty.
void ResetPlayback(Animator::Playback& pb) {
    pb.layers.clear();
    pb.params.clear();
    pb.bindingsDirty = true;
    if (!pb.ctrl) return;
    for (const AnimatorLayer& l : pb.ctrl->layers) {
        Animator::Playback::Layer layer;
        layer.state = l.defaultState;
        layer.weight = l.defaultWeight;
        pb.layers.push_back(layer);
    }
    for (const AnimatorParameter& p : pb.ctrl->parameters) pb.params.push_back(p.defaultValue);
}

void Evaluator::AdvanceState(const AnimatorLayer& layer, int stateIndex, double& time, bool& entered, float dt) {
    const AnimatorState& s = layer.states[static_cast<size_t>(stateIndex)];
    const double before = time;
    // Time counts clip lengths, not seconds: 0.5 seconds at speed 2 on a 4 second clip adds 0.25.
    // It is not wrapped here even for a loop, because CollectEvents needs the whole range passed
    // and the sampling wraps it later.
    time += static_cast<double>(dt) * StateSpeed(s) / c.StateLength(s);
    // The range includes its end, so its start counts only on the first advance after entry;
    // otherwise an event exactly on the boundary between two advances would be raised twice.
    if (s.clip >= 0) CollectEvents(c.clips[static_cast<size_t>(s.clip)], s.loop, before, time, entered);
    entered = false;
}

void Evaluator::Advance(float dt) {
    for (size_t i = 0; i < pb.layers.size(); ++i) {
        const AnimatorLayer& layer = c.layers[i];
        Animator::Playback::Layer& L = pb.layers[i];
        // Kept from before the step so that CheckTransitions knows the stretch of time this
        // advance covered.
        const double before = L.time;
        // After a jump the state is advanced by 0 rather than skipped: the pose shows the time
        // that was asked for, and events at exactly that time can still be collected.
        AdvanceState(layer, L.state, L.time, L.entered, L.jumped ? 0.0f : dt);
        L.jumped = false;
        if (L.next >= 0) {
            AdvanceState(layer, L.next, L.nextTime, L.nextEntered, dt);
            // A negative speed plays states backwards, but the fade still has to move towards its
            // end. The states' own speeds do not affect it.
            L.fadeElapsed += std::fabs(dt * speed);
            if (L.fadeElapsed >= L.fadeDuration) {
                L.state = L.next;
                // The time and entry flag move over with the state, so the clip carries on from
                // where the fade had brought it.
                L.time = L.nextTime;
                L.entered = L.nextEntered;
                L.next = -1;
            }
            // A layer that is fading does not check its transitions, not even on the advance that
            // completes the fade.
            continue;
        }
        CheckTransitions(layer, L, before);
    }
}

}  // namespace engine::detail::anim

namespace engine {

using detail::anim::Evaluator;

// Accepts the bare state name or "layer.state". The size test has to come before the index: for
// "Base" and "Idle" only a name of 4 + 1 + 4 = 9 characters gets as far as reading the dot at
// position 4. An info without a name, as returned for an invalid layer, matches nothing.
bool AnimatorStateInfo::IsName(std::string_view stateName) const {
    if (name.empty()) return false;
    if (stateName == name) return true;
    return stateName.size() == layerName.size() + 1 + name.size() && stateName.starts_with(layerName) &&
           stateName[layerName.size()] == '.' && stateName.ends_with(name);
}

namespace {

// A negative layer searches all layers from 0 up and takes the first match, so a name used on
// several layers resolves to the lowest. The outputs are left alone when nothing is found.
bool FindState(const AnimatorController& c, std::string_view stateName, int layer, int& layerOut, int& stateOut) {
    const int first = layer < 0 ? 0 : layer;
    const int last = layer < 0 ? static_cast<int>(c.layers.size()) - 1 : layer;
    for (int l = first; l <= last && l < static_cast<int>(c.layers.size()); ++l) {
        const int s = c.layers[static_cast<size_t>(l)].FindState(stateName);
        if (s >= 0) {
            layerOut = l;
            stateOut = s;
            return true;
        }
    }
    return false;
}

}  // namespace

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    // A negative layer means any layer, so layer 0 is checked in its place.
    if (layer >= 0 ? !ValidLayer(layer, "Play") : !ValidLayer(0, "Play")) return;
    Playback& pb = *playback;
    int l = 0, s = 0;
    if (!FindState(*pb.ctrl, stateName, layer, l, s)) {
        WarnOnce("state " + std::string(stateName) + std::to_string(layer),
                 "state \"" + std::string(stateName) + "\" not found" +
                     (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
        return;
    }
    Playback::Layer& L = pb.layers[static_cast<size_t>(l)];
    if (std::isnan(normalizedTime)) {
        WarnOnce("nan " + std::string(stateName),
                 "Play(\"" + std::string(stateName) + "\") with a time that is not a number; 0 is used");
        normalizedTime = 0.0f;
    }
    // CurrentTime avoids restarting a state that is already playing. If the layer is fading to the
    // state, the fade ends at once at the time it had reached; a state not yet playing starts at
    // 0. No jump is flagged, so the next advance moves time on as usual.
    if (normalizedTime == CurrentTime) {
        if (L.next == s) {
            L.state = s;
            L.time = L.nextTime;
            L.entered = L.nextEntered;
        } else if (L.state != s) {
            L.state = s;
            L.time = 0.0;
            L.entered = true;
        }
        L.next = -1;
        return;
    }
    // Has to be worked out before state and next are overwritten. Moving within the one state that
    // is playing is no entry, so an event at exactly the new time is not raised.
    L.entered = L.state != s || L.next >= 0;
    L.state = s;
    L.time = std::isinf(normalizedTime) ? 0.0 : normalizedTime;
    L.next = -1;
    L.jumped = true;
}

void Animator::CrossFade(std::string_view stateName, float durationSeconds, int layer, float normalizedTime) {
    // Written as a negated test so that a NaN duration takes this path along with zero and
    // negative ones.
    if (!(durationSeconds > 0.0f)) {
        // CurrentTime becomes 0 here, so that Play starts the state over instead of leaving it
        // where it is.
        Play(stateName, layer, normalizedTime == CurrentTime ? 0.0f : normalizedTime);
        return;
    }
    if (layer >= 0 ? !ValidLayer(layer, "CrossFade") : !ValidLayer(0, "CrossFade")) return;
    Playback& pb = *playback;
    int l = 0, s = 0;
    if (!FindState(*pb.ctrl, stateName, layer, l, s)) {
        WarnOnce("state " + std::string(stateName) + std::to_string(layer),
                 "state \"" + std::string(stateName) + "\" not found" +
                     (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
        return;
    }
    Playback::Layer& L = pb.layers[static_cast<size_t>(l)];
    if (L.next >= 0) {
        // A new fade starts from the state the running one was arriving at.
        L.state = L.next;
        L.time = L.nextTime;
        L.entered = L.nextEntered;
    }
    // This may be the state already playing; the two sides keep separate times, so a state can
    // fade into its own restart.
    L.next = s;
    L.nextTime = std::isfinite(normalizedTime) ? normalizedTime : 0.0;
    L.nextEntered = true;
    L.fadeElapsed = 0.0f;
    // Above zero at this point, which Pose relies on when it divides by it.
    L.fadeDuration = durationSeconds;
}

namespace {

AnimatorStateInfo Info(const AnimatorController& c, const AnimatorLayer& layer, int stateIndex, double time,
                       float stateSpeed) {
    const AnimatorState& s = layer.states[static_cast<size_t>(stateIndex)];
    AnimatorStateInfo info;
    info.name = s.name;
    info.layerName = layer.name;
    // Not wrapped: 2.25 on a looping state means two full loops and a quarter of the third.
    info.normalizedTime = static_cast<float>(time);
    info.length = c.StateLength(s);
    info.speed = stateSpeed;
    info.loop = s.loop;
    return info;
}

}  // namespace

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!ValidLayer(layer, "GetCurrentAnimatorStateInfo")) return {};
    const Playback& pb = *playback;
    const AnimatorLayer& l = pb.ctrl->layers[static_cast<size_t>(layer)];
    const Playback::Layer& L = pb.layers[static_cast<size_t>(layer)];
    // The temporary Evaluator is there only for StateSpeed, so the reported speed follows the same
    // formula as the playback, speed parameter included.
    return Info(*pb.ctrl, l, L.state, L.time,
                Evaluator(*playback, speed).StateSpeed(l.states[static_cast<size_t>(L.state)]));
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!ValidLayer(layer, "GetNextAnimatorStateInfo")) return {};
    const Playback& pb = *playback;
    const Playback::Layer& L = pb.layers[static_cast<size_t>(layer)];
    // Without a fade the result is a default info.
    if (L.next < 0) return {};
    const AnimatorLayer& l = pb.ctrl->layers[static_cast<size_t>(layer)];
    return Info(*pb.ctrl, l, L.next, L.nextTime,
                Evaluator(*playback, speed).StateSpeed(l.states[static_cast<size_t>(L.next)]));
}

bool Animator::IsInTransition(int layer) const {
    return ValidLayer(layer, "IsInTransition") && playback->layers[static_cast<size_t>(layer)].next >= 0;
}

int Animator::layerCount() const { return EnsureController() ? static_cast<int>(playback->layers.size()) : 0; }

int Animator::GetLayerIndex(std::string_view layerName) const {
    return EnsureController() ? playback->ctrl->FindLayer(layerName) : -1;
}

std::string Animator::GetLayerName(int layer) const {
    return ValidLayer(layer, "GetLayerName") ? playback->ctrl->layers[static_cast<size_t>(layer)].name : std::string();
}

float Animator::GetLayerWeight(int layer) const {
    return ValidLayer(layer, "GetLayerWeight") ? playback->layers[static_cast<size_t>(layer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!ValidLayer(layer, "SetLayerWeight")) return;
    // std::clamp would let a NaN through, so it is caught first. Infinity also gives 0, not 1.
    playback->layers[static_cast<size_t>(layer)].weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

}  // namespace engine
