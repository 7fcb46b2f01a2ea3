#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    // The starting value; bools and triggers use 0 and 1.
    float defaultValue = 0.0f;
};

enum class AnimatorConditionMode {
    If,        // bool true, trigger set
    IfNot,     // bool false
    Greater,   // float or int above threshold
    Less,      // float or int below threshold
    Equals,    // int equal to threshold
    NotEqual,  // int not equal to threshold
};

struct AnimatorCondition {
    // Index into AnimatorController::parameters.
    int parameter = -1;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    // Index of the source state in its layer, or AnyState.
    static constexpr int AnyState = -1;
    int from = AnyState;
    int to = 0;
    // All must hold. Triggers among them are consumed when the transition fires.
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    // Normalized time of the source state from which the transition may fire.
    float exitTime = 1.0f;
    // Seconds of cross-fade; 0 switches at once.
    float duration = 0.0f;
    // Normalized time the destination state starts at.
    float offset = 0.0f;
    // Any-state transitions only: may restart the state that is already playing.
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    // Index into AnimatorController::clips, or -1 for a state that poses nothing.
    int clip = -1;
    float speed = 1.0f;
    // Index of a float parameter multiplying the speed, or -1.
    int speedParameter = -1;
    bool loop = false;
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.0f;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    // -1 when the layer has no state of that name.
    int FindState(std::string_view stateName) const;
};

class AnimatorController;

// The outcome of reading a controller file. On failure `controller` is empty and `error` says why.
struct [[nodiscard]] AnimatorControllerParse {
    std::shared_ptr<const AnimatorController> controller;
    std::string error;
    explicit operator bool() const { return controller != nullptr; }
};

// Layers, states, transitions, parameters and clips of an animated model, read from a data file
// (see content/animation/README.md). Shared, read-only, by every Animator that plays it.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    // At least one; each has at least one state.
    std::vector<AnimatorLayer> layers;

    int FindParameter(std::string_view parameterName) const;
    int FindClip(std::string_view clipName) const;
    int FindLayer(std::string_view layerName) const;
    // Length in seconds of a state's clip (1 for a state without one).
    float StateLength(const AnimatorState& state) const;

    // Reads the JSON format. sourceName names the file in error and warning lines; entries that
    // cannot be used (an unknown state, a malformed key) are skipped with a warning.
    static AnimatorControllerParse Parse(std::string_view jsonText, std::string_view sourceName);
};

}  // namespace engine
