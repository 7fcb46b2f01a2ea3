#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/field_visitor.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace engine {
namespace detail {
struct Core;
}

class SceneObject;
class Transform;
class Collider;
struct Collision;

// The optional argument of a message sent by name (a button's click binding, an animation
// event, SendMessage).
using MessageArg = std::variant<std::monostate, bool, int, float, std::string>;

class MethodVisitor {
public:
    virtual ~MethodVisitor() = default;
    virtual void Method(std::string_view name, const std::function<void(const MessageArg&)>& call) = 0;
};

class Component;
namespace detail {
template <class T>
T MessageValue(const MessageArg& arg) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (auto* s = std::get_if<std::string>(&arg)) return *s;
        if (auto* i = std::get_if<int>(&arg)) return std::to_string(*i);
        return {};
    } else if constexpr (std::is_same_v<T, bool>) {
        if (auto* b = std::get_if<bool>(&arg)) return *b;
        if (auto* i = std::get_if<int>(&arg)) return *i != 0;
        return false;
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (auto* i = std::get_if<int>(&arg)) return static_cast<T>(*i);
        if (auto* f = std::get_if<float>(&arg)) return static_cast<T>(*f);
        if (auto* b = std::get_if<bool>(&arg)) return static_cast<T>(*b);
        return T{};
    } else {
        static_assert(sizeof(T) == 0, "message argument must be bool, int, float or std::string");
    }
}

// The per-frame steps a component type has code for, so the frame loop visits only those.
enum FrameStep : unsigned {
    kFixedUpdateStep = 1,
    kUpdateStep = 2,
    kLateUpdateStep = 4,
    kAllFrameSteps = kFixedUpdateStep | kUpdateStep | kLateUpdateStep,
};

// A step counts as empty only when the nearest declaration T sees is Component's own; a
// redeclaration anywhere between (or one this check cannot see, such as a private one) counts
// as code.
template <class T>
constexpr unsigned FrameStepsOf() {
    unsigned steps = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>; })
        steps |= kFixedUpdateStep;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; })
        steps |= kUpdateStep;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; })
        steps |= kLateUpdateStep;
    return steps;
}

// The components of an object, for templates that cannot see SceneObject's definition.
const std::vector<std::unique_ptr<Component>>& ComponentsOf(const SceneObject& object);

template <class C, class R>
std::function<void(const MessageArg&)> BindMethod(C* self, R (C::*fn)()) {
    return [self, fn](const MessageArg&) { (self->*fn)(); };
}
template <class C, class R, class A>
std::function<void(const MessageArg&)> BindMethod(C* self, R (C::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    return [self, fn](const MessageArg& a) { (self->*fn)(MessageValue<Arg>(a)); };
}
}  // namespace detail

// A behaviour attached to a scene object. The runtime calls the lifecycle steps in the frame
// order of the main loop; inactive objects and disabled components receive nothing.
class Component : public Object {
public:
    static constexpr std::string_view StaticTypeName = "Component";
    static constexpr bool IsComponentType = true;

    Component() = default;
    Component(const Component& other);
    ~Component() override;

    virtual std::string_view TypeName() const { return StaticTypeName; }
    // A new component of the same type with the same field values, not attached to anything.
    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void VisitFields(FieldVisitor&) {}
    virtual void VisitMethods(MethodVisitor&) {}
    // Which of FixedUpdate, Update and LateUpdate this type overrides (detail::FrameStep bits);
    // the frame loop skips the others. Every step unless a type says otherwise.
    virtual unsigned FrameSteps() const { return detail::kAllFrameSteps; }

    SceneObject& sceneObject() const { return *owner; }
    Transform& transform() const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return isEnabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Lifecycle (see ARCHITECTURE.md, "Runtime rules").
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics notifications, sent after each physics step.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}

    // Routines owned by this component; they end when it is disabled or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Calls the method registered under name after delay seconds of scaled time.
    void Invoke(std::string methodName, float delay);
    void InvokeRepeating(std::string methodName, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view methodName);
    bool IsInvoking(std::string_view methodName) const;
    // Calls fn after delay seconds of scaled time, unless this component ends first.
    RoutineHandle CallAfter(float delay, std::function<void()> fn);

    // Calls a method registered with GB_METHODS by name; false when this type has none.
    bool ReceiveMessage(std::string_view methodName, const MessageArg& arg = {});

    // The first live component of type T on this component's object.
    template <class T>
    T* GetComponent() const {
        if (!owner) return nullptr;
        for (auto& c : detail::ComponentsOf(*owner))
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

private:
    friend class SceneObject;
    friend class Runtime;
    friend struct detail::Core;

    SceneObject* owner = nullptr;
    bool isEnabled = true;
    bool awoken = false;
    bool enableCalled = false;
    bool started = false;
    bool startQueued = false;
    struct Invocation {
        std::string method;
        RoutineHandle routine;
    };
    std::vector<Invocation> invocations;
};

}  // namespace engine

// In a component class body: its type name, cloning and base for GB_FIELDS.
#define GB_COMPONENT(Type, Base)                                                                          \
public:                                                                                                   \
    using Super = Base;                                                                                   \
    using Self = Type;                                                                                    \
    static constexpr std::string_view StaticTypeName = #Type;                                             \
    std::string_view TypeName() const override { return StaticTypeName; }                                 \
    std::unique_ptr<::engine::Component> Clone() const override { return std::make_unique<Type>(*this); } \
    /* A subclass that does not declare itself with this macro keeps every step. */                       \
    unsigned FrameSteps() const override {                                                                \
        return typeid(*this) == typeid(Type) ? ::engine::detail::FrameStepsOf<Type>()                     \
                                             : ::engine::detail::kAllFrameSteps;                          \
    }                                                                                                     \
                                                                                                          \
private:

#define GB_VISIT_ONE_METHOD(m) v.Method(#m, ::engine::detail::BindMethod(this, &Self::m));

// Methods that messages, buttons and animation events may call by name.
#define GB_METHODS(...)                                      \
    void VisitMethods(::engine::MethodVisitor& v) override { \
        Super::VisitMethods(v);                              \
        GB_FOR_EACH(GB_VISIT_ONE_METHOD, __VA_ARGS__)        \
    }

// Registers a component type so scene files can create it by name. Put it in the .cpp file.
#define GB_REGISTER_COMPONENT(Type) \
    static const bool gbRegistered_##Type = ::engine::ComponentRegistry::Register<Type>(#Type)
