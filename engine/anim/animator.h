#pragma once
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"

namespace engine {

GB_ENUM(AnimatorUpdateMode, Normal, UnscaledTime)

// What a layer is playing, as GetCurrentAnimatorStateInfo reports it. A copy; it does not follow
// the animator.
struct AnimatorStateInfo {
    // Empty when the animator has no controller or the layer does not exist.
    std::string name;
    std::string layerName;
    // Fraction of the state's clip played; the integer part counts loops, and it passes 1 once a
    // state that does not loop has ended.
    float normalizedTime = 0.0f;
    // Seconds of the state's clip.
    float length = 0.0f;
    // State speed x speed parameter x animator speed; 1 plays the clip at its own pace.
    float speed = 1.0f;
    bool loop = false;

    // Matches "State" or "Layer.State".
    bool IsName(std::string_view stateName) const;
};

// Plays an animation controller on the bones (child objects found by path) of its object.
//
// Animators evaluate once per frame in the frame-routine phase: after every Update, before
// LateUpdate, so LateUpdate code and the renderer see this frame's pose. Evaluation advances
// each layer's state by the frame time (scaled, or unscaled in UnscaledTime mode), runs the
// transitions whose conditions hold, samples the clips, writes the bones and then raises the
// clips' animation events. A disabled animator (or one on an inactive object) changes nothing:
// its bones keep their pose, its states keep their times.
class Animator final : public Component {
    GB_COMPONENT(Animator, Component)
public:
    // Resource name of the controller ("Animation/ExcavatorController"). Setting it directly
    // takes effect at the next evaluation; SetController does the same.
    std::string controller;
    // Multiplies the speed of every state and cross-fade.
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    GB_FIELDS(controller, speed, updateMode)

    // Play and CrossFade with this time keep a state that is already playing where it is and
    // start any other state from its beginning.
    static constexpr float CurrentTime = -std::numeric_limits<float>::infinity();

    Animator();
    // A clone copies the fields, not what is playing.
    Animator(const Animator& other);
    ~Animator() override;

    // Replaces the controller: states go back to their layers' defaults, parameters to their
    // defaults, and the bones are bound again at the next evaluation. The name in use already
    // changes nothing.
    void SetController(std::string_view resourceName);
    void SetController(std::shared_ptr<const AnimatorController> runtimeController);
    // The controller in use (loading it if the name changed), or nullptr.
    const AnimatorController* runtimeController() const;

    // Jumps a state to a normalized time at once (layer -1: the first layer that has the state).
    // The next evaluation shows exactly that time; the state runs on from there afterwards.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = CurrentTime);
    // Blends from the current state into another over durationSeconds.
    void CrossFade(std::string_view stateName, float durationSeconds, int layer = -1,
                   float normalizedTime = CurrentTime);
    // Evaluates now, advancing by deltaTime seconds: Update(0) applies a Play at once. Does
    // nothing while the animator is disabled.
    using Component::Update;
    void Update(float deltaTime);
    // Finds the bones again (after the model's hierarchy changed).
    void Rebind();

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state being faded into; empty name when the layer is not in a cross-fade.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    int layerCount() const;
    // -1 when there is no layer of that name.
    int GetLayerIndex(std::string_view layerName) const;
    std::string GetLayerName(int layer) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    void OnEnable() override;

    // What is playing and how the clips are bound to this model; private to engine/anim
    // (animator_playback.h).
    struct Playback;

private:
    Routine Run();
    bool EnsureController() const;
    void Evaluate(float deltaTime);
    bool ValidLayer(int layer, std::string_view what) const;
    // Index of a parameter of that type, or -1 (with a warning, once per name).
    int ParameterIndex(std::string_view name, AnimatorParameterType type, std::string_view what) const;
    void WarnOnce(const std::string& key, const std::string& text) const;

    std::unique_ptr<Playback> playback;
};

}  // namespace engine
