#pragma once
// Events of UI components (a button's click, a slider's new value, a tween's end): listeners
// added from code plus calls bound in scene files, which call a method by name on a target
// object.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/field_visitor.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/math/vector.h"

namespace engine {

// What a bound call passes: nothing, its own fixed argument, or the event's value (Dynamic).
GB_ENUM(PersistentCallMode, Void, Bool, Int, Float, String, Dynamic)

// A call bound in a scene file: SendMessage(method, argument) on target.
struct PersistentCall {
    Handle<SceneObject> target;
    std::string method;
    PersistentCallMode mode = PersistentCallMode::Void;
    bool boolArgument = false;
    int intArgument = 0;
    float floatArgument = 0.0f;
    std::string stringArgument;
    GB_RECORD(target, method, mode, boolArgument, intArgument, floatArgument, stringArgument)

    // eventValue is used in Dynamic mode. A missing target or method is a warning.
    void Invoke(const MessageArg& eventValue, std::string_view eventOwner) const;
    // Whether the target is there and one of its components offers the method (content checks).
    bool TargetHasMethod() const;
};

namespace detail {
void LogListenerException(std::string_view what);
template <class T>
MessageArg ToMessageArg(const T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                  std::is_same_v<T, std::string>)
        return MessageArg{value};
    else
        return MessageArg{};
}
}  // namespace detail

// Args is empty (a click) or one value (bool, int, float, Vector2).
template <class... Args>
class UIEvent {
    static_assert(sizeof...(Args) <= 1, "a UI event carries at most one value");

public:
    // Bound in scene files; cloned with the component.
    std::vector<PersistentCall> calls;
    GB_RECORD(calls)

    UIEvent() = default;
    // Listeners added from code belong to one instance and are not cloned.
    UIEvent(const UIEvent& other) : calls(other.calls) {}
    UIEvent& operator=(const UIEvent& other) {
        calls = other.calls;
        return *this;
    }

    // Returns an id for RemoveListener.
    int AddListener(std::function<void(Args...)> listener) {
        listeners.push_back({++nextId, std::move(listener)});
        return nextId;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners, [id](const Entry& e) { return e.id == id; });
    }
    // Removes the listeners added from code; bound calls stay.
    void RemoveAllListeners() { listeners.clear(); }
    int listenerCount() const { return static_cast<int>(listeners.size()); }

    // Bound calls first, then listeners in the order they were added. A listener may add or
    // remove listeners; the change applies from the next Invoke.
    void Invoke(Args... args) {
        MessageArg value;
        if constexpr (sizeof...(Args) == 1) value = detail::ToMessageArg(args...);
        const auto boundCalls = calls;
        for (const auto& call : boundCalls) call.Invoke(value, "UI event");
        const auto current = listeners;
        for (const auto& e : current) {
            try {
                e.fn(args...);
            } catch (const std::exception& ex) {
                detail::LogListenerException(ex.what());
            } catch (...) {
                detail::LogListenerException("unknown exception");
            }
        }
    }

private:
    struct Entry {
        int id = 0;
        std::function<void(Args...)> fn;
    };
    std::vector<Entry> listeners;
    int nextId = 0;
};

}  // namespace engine
