/*
 * Gives a component access to its owner, its enabled switch, and delayed or named calls. Delayed
 * calls run as routines started under the component's instance id, while invocations remembers
 * which routine serves which method name so it can be cancelled or queried. Invoked names end in
 * ReceiveMessage, which finds the method through VisitMethods.
 */
#include "engine/core/component.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/runtime_internal.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

// Owner, lifecycle flags and invocations are not copied, so a clone starts unattached and not yet
// awoken.
Component::Component(const Component& other) : Object(other), isEnabled(other.isEnabled) {}

Component::~Component() = default;

// Needs an owner, as name() does; CompareTag answers false without one.
Transform& Component::transform() const { return owner->transform(); }

const std::string& Component::name() const { return owner->name; }

bool Component::CompareTag(std::string_view tag) const { return owner && owner->tag == tag; }

bool Component::isActiveAndEnabled() const { return IsAlive() && isEnabled && enableCalled; }

void Component::SetEnabled(bool value) {
    if (isEnabled == value) return;
    isEnabled = value;
    NoteHierarchyChange();
    if (!owner || !IsAlive()) return;
    if (value) {
        // On an inactive object, or before awoken is set, only the flag changes.
        if (owner->activeInHierarchy() && awoken) detail::Core::EnsureCreated(*this);
    } else {
        detail::Core::DisableComponent(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!IsAlive()) return {};
    return RoutineScheduler::Start(GetInstanceId(), std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    RoutineScheduler::Stop(GetInstanceId(), handle);
    handle = {};
}

void Component::StopAllRoutines() {
    RoutineScheduler::StopAll(GetInstanceId());
    invocations.clear();
}

RoutineHandle Component::CallAfter(float delay, std::function<void()> fn) {
    // The lambda captures nothing: a coroutine copies its parameters into its frame, but captures
    // would die with the lambda object.
    auto body = [](float d, std::function<void()> f) -> Routine {
        co_await Seconds(d);
        f();
    };
    return StartRoutine(body(delay, std::move(fn)));
}

void Component::Invoke(std::string methodName, float delay) {
    // Drops finished entries so the list does not grow with every call.
    std::erase_if(invocations, [](const Invocation& inv) { return !RoutineScheduler::IsRunning(inv.routine); });
    auto body = [](Component* self, std::string method, float d) -> Routine {
        co_await Seconds(d);
        self->ReceiveMessage(method);
    };
    RoutineHandle h = StartRoutine(body(this, methodName, delay));
    if (h) invocations.push_back({std::move(methodName), h});
}

void Component::InvokeRepeating(std::string methodName, float delay, float repeatRate) {
    std::erase_if(invocations, [](const Invocation& inv) { return !RoutineScheduler::IsRunning(inv.routine); });
    auto body = [](Component* self, std::string method, float d, float rate) -> Routine {
        co_await Seconds(d);
        while (true) {
            self->ReceiveMessage(method);
            // A rate of zero or less means a single call; delay 2 and rate 0.5 call at about 2,
            // 2.5 and 3 seconds.
            if (rate <= 0.0f) co_return;
            co_await Seconds(rate);
        }
    };
    RoutineHandle h = StartRoutine(body(this, methodName, delay, repeatRate));
    if (h) invocations.push_back({std::move(methodName), h});
}

void Component::CancelInvoke() {
    for (auto& inv : invocations) RoutineScheduler::Stop(GetInstanceId(), inv.routine);
    invocations.clear();
}

void Component::CancelInvoke(std::string_view methodName) {
    // Stops before erasing, because the entries hold the handles.
    for (auto& inv : invocations)
        if (inv.method == methodName) RoutineScheduler::Stop(GetInstanceId(), inv.routine);
    std::erase_if(invocations, [&](const Invocation& inv) { return inv.method == methodName; });
}

bool Component::IsInvoking(std::string_view methodName) const {
    return std::any_of(invocations.begin(), invocations.end(), [&](const Invocation& inv) {
        return inv.method == methodName && RoutineScheduler::IsRunning(inv.routine);
    });
}

bool Component::ReceiveMessage(std::string_view methodName, const MessageArg& arg) {
    struct Finder final : MethodVisitor {
        std::string_view wanted;
        std::function<void(const MessageArg&)> found;
        void Method(std::string_view n, const std::function<void(const MessageArg&)>& call) override {
            // The first match wins, and GB_METHODS visits the base first, so a base's method beats
            // a subclass's of the same name. The function is copied because the macro passes a
            // temporary.
            if (!found && n == wanted) found = call;
        }
    } finder;
    finder.wanted = methodName;
    VisitMethods(finder);
    if (!finder.found) return false;
    detail::SafeCall(*this, "message", [&] { finder.found(arg); });
    return true;
}

}  // namespace engine
