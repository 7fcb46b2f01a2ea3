// The controller's parameters on one animator: reading and setting them by name and type,
// with a warning (once per name) for a name or type that does not fit.
#include <cmath>
#include <string>

#include "engine/anim/animator_playback.h"

namespace engine {

namespace {

const char* ParameterTypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    // Reached only by a value outside the four enumerators.
    return "?";
}

}  // namespace

// The gate in front of the typed getters and setters. A result of 0 or more indexes both
// ctrl->parameters and playback->params, since ResetPlayback fills the second in the order of the
// first; -1 tells the caller to do nothing or return its zero value.
int Animator::ParameterIndex(std::string_view parameterName, AnimatorParameterType type, std::string_view what) const {
    const std::string name(parameterName);
    // Has to come first, as the lines below read through playback->ctrl.
    if (!EnsureController()) {
        WarnOnce("no controller", "no animation controller is set; " + std::string(what) + " is ignored");
        return -1;
    }
    const int index = playback->ctrl->FindParameter(parameterName);
    if (index < 0) {
        WarnOnce("param " + name, "parameter \"" + name + "\" does not exist");
        return -1;
    }
    if (playback->ctrl->parameters[static_cast<size_t>(index)].type != type) {
        // The key holds the requested type but not the calling method: GetFloat and SetFloat on
        // the same bool share one warning, while GetInteger on it gets its own.
        WarnOnce("type " + name + ParameterTypeName(type),
                 "parameter \"" + name + "\" is not a " + ParameterTypeName(type) + " (" + std::string(what) + ")");
        return -1;
    }
    return index;
}

void Animator::SetTrigger(std::string_view parameterName) {
    const int i = ParameterIndex(parameterName, AnimatorParameterType::Trigger, "SetTrigger");
    // Setting a trigger that is already set changes nothing; triggers are not counted.
    if (i >= 0) playback->params[static_cast<size_t>(i)] = 1.0;
}

void Animator::ResetTrigger(std::string_view parameterName) {
    const int i = ParameterIndex(parameterName, AnimatorParameterType::Trigger, "ResetTrigger");
    if (i >= 0) playback->params[static_cast<size_t>(i)] = 0.0;
}

void Animator::SetBool(std::string_view parameterName, bool value) {
    const int i = ParameterIndex(parameterName, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0) playback->params[static_cast<size_t>(i)] = value ? 1.0 : 0.0;
}

void Animator::SetFloat(std::string_view parameterName, float value) {
    const int i = ParameterIndex(parameterName, AnimatorParameterType::Float, "SetFloat");
    // A float parameter can multiply a state's speed, and a NaN there would be added into the
    // state's time and stay in it.
    if (i >= 0) playback->params[static_cast<size_t>(i)] = std::isfinite(value) ? value : 0.0f;
}

void Animator::SetInteger(std::string_view parameterName, int value) {
    const int i = ParameterIndex(parameterName, AnimatorParameterType::Int, "SetInteger");
    // A double holds any 32-bit int exactly, so GetInteger returns the value set here.
    if (i >= 0) playback->params[static_cast<size_t>(i)] = value;
}

bool Animator::GetBool(std::string_view parameterName) const {
    const int i = ParameterIndex(parameterName, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && playback->params[static_cast<size_t>(i)] != 0.0;
}

float Animator::GetFloat(std::string_view parameterName) const {
    const int i = ParameterIndex(parameterName, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? static_cast<float>(playback->params[static_cast<size_t>(i)]) : 0.0f;
}

int Animator::GetInteger(std::string_view parameterName) const {
    const int i = ParameterIndex(parameterName, AnimatorParameterType::Int, "GetInteger");
    // The cast drops a fraction: a default value of 2.7 would read as 2.
    return i >= 0 ? static_cast<int>(playback->params[static_cast<size_t>(i)]) : 0;
}

bool Animator::HasParameter(std::string_view parameterName) const {
    // Skips ParameterIndex so that asking about an unknown name gives no warning. The parameter's
    // type is not looked at.
    return EnsureController() && playback->ctrl->FindParameter(parameterName) >= 0;
}

}  // namespace engine
