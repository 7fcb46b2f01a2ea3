/*
 * Turns a type's declared fields into calls on a visitor. VisitField chooses the visitor method
 * from the field's static type at compile time; records and arrays lead back into VisitField, so
 * one visitor can walk a nested structure depth first, in declaration order. Fields go by
 * reference, so the same walk can read or write. Enums and watched values differ: the visitor gets
 * a temporary, which VisitField copies back afterwards. The macros at the end generate the
 * VisitFields and EnumEntries functions this dispatch looks for.
 */
#pragma once
// Field reflection. A record or component declares its fields once (GB_FIELDS); visitors then
// read or write them: the JSON serializer, the scene-file loader, cloning and the inspector.
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/watched.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

struct EnumEntry {
    std::string_view name;
    int value = 0;
};

// A reference field: the id of an object of an accepted type.
struct ReferenceField {
    // Bound to the handle's own id, so assigning it retargets the handle at once.
    ObjectId& id;
    // Runs a dynamic_cast, so derived types pass and nullptr gives false.
    bool (*accepts)(const Object*);
    // Type the field expects, for messages ("Transform", "SceneObject" or a component type).
    std::string_view typeName;
    bool wantsComponent = false;
};

class FieldVisitor;

// An array field of any element type.
class ArrayField {
public:
    virtual ~ArrayField() = default;
    virtual size_t Size() const = 0;
    virtual void Resize(size_t size) = 0;
    // The index is not range-checked; a visitor that loads must call Resize first.
    virtual void VisitElement(size_t index, FieldVisitor& visitor) = 0;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Bool(std::string_view name, bool& value) = 0;
    virtual void Int(std::string_view name, int& value) = 0;
    virtual void Float(std::string_view name, float& value) = 0;
    virtual void Double(std::string_view name, double& value) = 0;
    virtual void String(std::string_view name, std::string& value) = 0;
    virtual void Vec2(std::string_view name, Vector2& value) = 0;
    virtual void Vec3(std::string_view name, Vector3& value) = 0;
    virtual void Vec4(std::string_view name, Vector4& value) = 0;
    virtual void Quat(std::string_view name, Quaternion& value) = 0;
    virtual void Colour(std::string_view name, Color& value) = 0;
    virtual void Enum(std::string_view name, int& value, std::span<const EnumEntry> entries) = 0;
    virtual void Reference(std::string_view name, ReferenceField& field) = 0;
    // The callback can be given another visitor for the nested level, and not calling it skips the
    // record. It holds a reference to the field, so it must not outlive this call.
    virtual void Record(std::string_view name, const std::function<void(FieldVisitor&)>& visitFields) = 0;
    virtual void Array(std::string_view name, ArrayField& array) = 0;
};

// A visitor that ignores everything; derive and override what you need.
class FieldVisitorBase : public FieldVisitor {
public:
    void Bool(std::string_view, bool&) override {}
    void Int(std::string_view, int&) override {}
    void Float(std::string_view, float&) override {}
    void Double(std::string_view, double&) override {}
    void String(std::string_view, std::string&) override {}
    void Vec2(std::string_view, Vector2&) override {}
    void Vec3(std::string_view, Vector3&) override {}
    void Vec4(std::string_view, Vector4&) override {}
    void Quat(std::string_view, Quaternion&) override {}
    void Colour(std::string_view, Color&) override {}
    void Enum(std::string_view, int&, std::span<const EnumEntry>) override {}
    void Reference(std::string_view, ReferenceField&) override {}
    // Recursing here means a visitor that overrides only Reference still meets handles inside
    // records and vectors.
    void Record(std::string_view, const std::function<void(FieldVisitor&)>& visitFields) override {
        visitFields(*this);
    }
    void Array(std::string_view, ArrayField& array) override {
        for (size_t i = 0; i < array.Size(); ++i) array.VisitElement(i, *this);
    }
};

namespace detail {
template <class T>
concept HasVisitFields = requires(T& t, FieldVisitor& v) {
    t.VisitFields(v);
};
// EnumEntries is found by argument-dependent lookup, so it may sit in the enum's own namespace.
template <class T>
concept HasEnumNames = std::is_enum_v<T> && requires(T t) {
    EnumEntries(t);
};
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
}  // namespace detail

// Declared ahead because the two are mutually recursive: VisitField wraps a vector in
// VectorArrayField, whose elements go back through VisitField.
template <class T>
void VisitField(FieldVisitor& v, std::string_view name, T& field);

namespace detail {
template <class T>
class VectorArrayField final : public ArrayField {
public:
    explicit VectorArrayField(std::vector<T>& v) : vec(v) {}
    size_t Size() const override { return vec.size(); }
    void Resize(size_t size) override { vec.resize(size); }
    void VisitElement(size_t index, FieldVisitor& visitor) override { VisitField(visitor, "", vec[index]); }

private:
    std::vector<T>& vec;
};
}  // namespace detail

// Visits one field of any supported type.
template <class T>
void VisitField(FieldVisitor& v, std::string_view name, T& field) {
    // The tests are exact matches, with no conversion: an unsigned or a short ends at the
    // static_assert below. A std::vector<Vector3> of two elements becomes one Array call, and a
    // visitor that walks it gets two Vec3 calls with an empty name.
    if constexpr (std::is_same_v<T, bool>) {
        v.Bool(name, field);
    } else if constexpr (std::is_same_v<T, int>) {
        v.Int(name, field);
    } else if constexpr (std::is_same_v<T, float>) {
        v.Float(name, field);
    } else if constexpr (std::is_same_v<T, double>) {
        v.Double(name, field);
    } else if constexpr (std::is_same_v<T, std::string>) {
        v.String(name, field);
    } else if constexpr (std::is_same_v<T, Vector2>) {
        v.Vec2(name, field);
    } else if constexpr (std::is_same_v<T, Vector3>) {
        v.Vec3(name, field);
    } else if constexpr (std::is_same_v<T, Vector4>) {
        v.Vec4(name, field);
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        v.Quat(name, field);
    } else if constexpr (std::is_same_v<T, Color>) {
        v.Colour(name, field);
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(detail::HasEnumNames<T>, "declare the enum with GB_ENUM or give it EnumEntries()");
        // Visitors handle enums as int, so the result is cast back after the call.
        int value = static_cast<int>(field);
        v.Enum(name, value, EnumEntries(field));
        field = static_cast<T>(value);
    } else if constexpr (IsWatched<T>::value) {
        // Visited as its value; written back (and counted) only when a visitor changed it.
        typename T::ValueType value = field.get();
        VisitField(v, name, value);
        // Comparing bytes treats an untouched NaN as unchanged, where == would report a change and
        // count a write on each visit. Replacing 0.0 by -0.0 does count.
        if constexpr (std::is_trivially_copyable_v<typename T::ValueType>) {
            if (std::memcmp(&value, &field.get(), sizeof(value)) != 0) field = value;
        } else if (!(value == field.get())) {
            field = std::move(value);
        }
    } else if constexpr (detail::IsHandle<T>::value) {
        using Target = typename detail::IsHandle<T>::Target;
        ReferenceField ref{field.IdRef(), [](const Object* o) { return dynamic_cast<const Target*>(o) != nullptr; },
                           Target::StaticTypeName, Target::IsComponentType};
        v.Reference(name, ref);
    } else if constexpr (detail::IsVector<T>::value) {
        // std::vector<bool> hands out proxy objects, which cannot bind to the T& that VisitField
        // takes.
        static_assert(!std::is_same_v<typename detail::IsVector<T>::Element, bool>, "use std::vector<int> for flags");
        detail::VectorArrayField<typename detail::IsVector<T>::Element> array(field);
        v.Array(name, array);
    } else if constexpr (detail::HasVisitFields<T>) {
        v.Record(name, [&field](FieldVisitor& inner) { field.VisitFields(inner); });
    } else {
        // The condition depends on T so that it fails only when this branch is instantiated.
        static_assert(sizeof(T) == 0, "field type is not reflectable");
    }
}

}  // namespace engine

// Macro plumbing: apply a macro to each argument.
#define GB_PARENS ()
// Each rescan lets one more deferred GB_FOR_EACH_HELPER call expand. Four levels of four give
// 4*4*4*4 = 256 GB_EXPAND1 passes, which bounds the list length; a much longer list leaves an
// unexpanded call behind and does not compile.
#define GB_EXPAND(...) GB_EXPAND4(GB_EXPAND4(GB_EXPAND4(GB_EXPAND4(__VA_ARGS__))))
#define GB_EXPAND4(...) GB_EXPAND3(GB_EXPAND3(GB_EXPAND3(GB_EXPAND3(__VA_ARGS__))))
#define GB_EXPAND3(...) GB_EXPAND2(GB_EXPAND2(GB_EXPAND2(GB_EXPAND2(__VA_ARGS__))))
#define GB_EXPAND2(...) GB_EXPAND1(GB_EXPAND1(GB_EXPAND1(GB_EXPAND1(__VA_ARGS__))))
#define GB_EXPAND1(...) __VA_ARGS__
#define GB_FOR_EACH(macro, ...) __VA_OPT__(GB_EXPAND(GB_FOR_EACH_HELPER(macro, __VA_ARGS__)))
// GB_PARENS keeps GB_FOR_EACH_AGAIN from being called in the same scan, where the preprocessor
// would refuse to expand the helper inside itself. For (M, a, b) the first scan gives M(a) and a
// deferred call, the next gives M(b).
#define GB_FOR_EACH_HELPER(macro, a1, ...) macro(a1) __VA_OPT__(GB_FOR_EACH_AGAIN GB_PARENS(macro, __VA_ARGS__))
#define GB_FOR_EACH_AGAIN() GB_FOR_EACH_HELPER

// Expects the visitor parameter to be called v. #f becomes the name visitors see, so renaming a
// member changes that name.
#define GB_VISIT_ONE_FIELD(f) ::engine::VisitField(v, #f, f);

// In a plain record: declares its fields, in declaration order, for the JSON serializer.
#define GB_RECORD(...) \
    void VisitFields(::engine::FieldVisitor& v) { GB_FOR_EACH(GB_VISIT_ONE_FIELD, __VA_ARGS__) }

// In a component (after GB_COMPONENT): declares the fields scene files set and clones copy.
#define GB_FIELDS(...)                                     \
    void VisitFields(::engine::FieldVisitor& v) override { \
        Super::VisitFields(v);                             \
        GB_FOR_EACH(GB_VISIT_ONE_FIELD, __VA_ARGS__)       \
    }

// e must be a bare enumerator, since it is both turned into text and qualified: A = 3 would not
// compile.
#define GB_ENUM_ENTRY(e) ::engine::EnumEntry{#e, static_cast<int>(EnumType::e)},

// An enum class with sequential values whose member names scene files and the inspector use.
#define GB_ENUM(Name, ...)                                                                      \
    enum class Name { __VA_ARGS__ };                                                            \
    inline std::span<const ::engine::EnumEntry> EnumEntries(Name) {                             \
        using EnumType = Name;                                                                  \
        static const ::engine::EnumEntry entries[] = {GB_FOR_EACH(GB_ENUM_ENTRY, __VA_ARGS__)}; \
        return entries;                                                                         \
    }
