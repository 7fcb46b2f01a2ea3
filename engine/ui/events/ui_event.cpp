/*
 * Carries out the calls that scene files bind to UI events. UIEvent runs Invoke for each bound
 * call before its own listeners, and TargetHasMethod answers beforehand whether the same target
 * and method name would resolve. Neither keeps state between calls.
 */
#include "engine/ui/events/ui_event.h"

#include "engine/base/log.h"

namespace engine {

void PersistentCall::Invoke(const MessageArg& eventValue, std::string_view eventOwner) const {
    SceneObject* receiver = target.Get();
    if (!receiver) {
        Log::Warning(std::string(eventOwner) + ": bound call " + method + " has no target");
        return;
    }
    if (method.empty()) {
        Log::Warning(std::string(eventOwner) + ": bound call on " + receiver->name + " names no method");
        return;
    }
    // Stays empty in Void mode. The fixed modes send the argument stored with the call and ignore
    // eventValue.
    MessageArg arg;
    switch (mode) {
        case PersistentCallMode::Void:
            break;
        case PersistentCallMode::Bool:
            arg = boolArgument;
            break;
        case PersistentCallMode::Int:
            arg = intArgument;
            break;
        case PersistentCallMode::Float:
            arg = floatArgument;
            break;
        case PersistentCallMode::String:
            arg = stringArgument;
            break;
        case PersistentCallMode::Dynamic:
            arg = eventValue;
            break;
    }
    receiver->SendMessage(method, arg, true);
}

bool PersistentCall::TargetHasMethod() const {
    SceneObject* receiver = target.Get();
    if (!receiver || method.empty()) return false;
    // Looks only at the names and ignores the callable passed with each, so the check runs no
    // method. Once a name matches, found stays true through the remaining components.
    struct Finder final : MethodVisitor {
        std::string_view wanted;
        bool found = false;
        void Method(std::string_view n, const std::function<void(const MessageArg&)>&) override {
            found = found || n == wanted;
        }
    } finder;
    finder.wanted = method;
    for (auto& c : receiver->Components())
        if (c->IsAlive()) c->VisitMethods(finder);
    return finder.found;
}

namespace detail {
void LogListenerException(std::string_view what) {
    Log::Error("Exception in a UI event listener: " + std::string(what));
}
}  // namespace detail

}  // namespace engine
