// Playing an animation controller on a model.
//
// Every layer keeps one state and its normalized time (and, during a cross-fade, the state it
// fades into). An evaluation advances the times, fires the first transition whose conditions
// hold, then builds the pose: each bound property starts from its rest value (what the bone
// held when it was first bound) and every layer in order blends its state's sampled value over
// it by the layer weight. Properties no state of a layer animates pass through that layer, so a
// bone returns to rest when no playing state drives it. Bones are written only where the value
// changed, which keeps a rig that scrubs five states every frame from moving transforms that
// stand still.
//
// Clips, curves and states are shared controller data; what ties them to this model (the bone
// of each curve) is the binding table, built on the first evaluation after the controller was
// set, with one slot per curve of every clip.
//
// The animator's parts: animator_parameters.cpp holds the parameters, animator_states.cpp the
// layers' states and Play/CrossFade, animator_transitions.cpp the transitions,
// animator_events.cpp the animation events, animator_sampling.cpp the pose, and
// animator_bindings.cpp the binding table. This file holds the component: its controller, its
// evaluation each frame and the events it sends.
#include "engine/anim/animator.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/anim/animator_bindings.h"
#include "engine/anim/animator_controller_library.h"
#include "engine/anim/animator_evaluator.h"
#include "engine/anim/animator_playback.h"
#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"

namespace engine {

using detail::anim::Bind;
using detail::anim::Evaluator;
using detail::anim::ResetPlayback;

Animator::Animator() : playback(std::make_unique<Playback>()) {}

Animator::Animator(const Animator& other)
    : Component(other),
      controller(other.controller),
      speed(other.speed),
      updateMode(other.updateMode),
      playback(std::make_unique<Playback>()) {}

Animator::~Animator() = default;

bool Animator::EnsureController() const {
    Playback& pb = *playback;
    if (pb.loaded && pb.loadedName == controller) return pb.ctrl != nullptr;
    pb.loaded = true;
    pb.loadedName = controller;
    pb.ctrl = controller.empty() ? nullptr : AnimatorControllerLibrary::Load(controller);
    ResetPlayback(pb);
    return pb.ctrl != nullptr;
}

void Animator::SetController(std::string_view resourceName) {
    controller = std::string(resourceName);
    EnsureController();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> runtimeController) {
    Playback& pb = *playback;
    pb.ctrl = std::move(runtimeController);
    controller =
        pb.ctrl ? (pb.ctrl->name.empty() ? std::string("(unnamed controller)") : pb.ctrl->name) : std::string();
    pb.loaded = true;
    pb.loadedName = controller;
    ResetPlayback(pb);
}

const AnimatorController* Animator::runtimeController() const {
    EnsureController();
    return playback->ctrl.get();
}

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
    if (playback->warned.insert(key).second) Log::Warning("Animator on " + name() + ": " + text);
}

bool Animator::ValidLayer(int layer, std::string_view what) const {
    if (!EnsureController()) {
        WarnOnce("no controller", "no animation controller is set; " + std::string(what) + " is ignored");
        return false;
    }
    if (layer < 0 || layer >= static_cast<int>(playback->layers.size())) {
        WarnOnce("layer " + std::to_string(layer) + std::string(what),
                 "layer " + std::to_string(layer) + " does not exist (" + std::string(what) + ")");
        return false;
    }
    return true;
}

void Animator::Evaluate(float deltaTime) {
    if (!EnsureController()) return;
    Playback& pb = *playback;
    // An event may replace the controller; keep this one alive until its events are sent.
    const std::shared_ptr<const AnimatorController> current = pb.ctrl;
    if (pb.bindingsDirty)
        Bind(*this, pb, [this](const std::string& key, const std::string& text) { WarnOnce(key, text); });
    Evaluator evaluator(pb, speed);
    evaluator.Advance(std::isfinite(deltaTime) ? deltaTime : 0.0f);
    evaluator.Pose();

    std::vector<Playback::PendingEvent> events;
    events.swap(pb.pending);
    for (const auto& e : events) {
        if (!isActiveAndEnabled()) break;
        if (!sceneObject().SendMessage(e.event->function, e.event->argument))
            WarnOnce("event " + e.event->function, "no component receives the animation event " + e.event->function);
    }
}

void Animator::Update(float deltaTime) {
    if (!isActiveAndEnabled()) return;
    Evaluate(deltaTime);
}

Routine Animator::Run() {
    while (true) {
        co_await NextFrame{};
        if (!isActiveAndEnabled()) continue;
        try {
            Evaluate(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
        } catch (const std::exception& ex) {
            Log::Error("Animator on " + name() + ": evaluation failed: " + ex.what());
        }
    }
}

void Animator::OnEnable() {
    StartRoutine(Run());
    // Show the pose of what is playing at once, so an object never appears in its rest pose
    // for a frame; times, transitions and events wait for the frame's evaluation.
    if (!EnsureController()) return;
    Playback& pb = *playback;
    if (pb.bindingsDirty)
        Bind(*this, pb, [this](const std::string& key, const std::string& text) { WarnOnce(key, text); });
    Evaluator(pb, speed).Pose();
}

GB_REGISTER_COMPONENT(Animator);

}  // namespace engine
