#pragma once
// Writes reflected fields as JSON members, in declaration order.
#include <string>
#include <string_view>

#include "engine/core/field_visitor.h"
#include "engine/reflect/json_field_reader.h"

namespace engine {

enum class JsonNotation {
    // Plain records ("data.json", request records): vectors as {"x","y","z"}, colours as
    // {"r","g","b","a"}, enums as integers, references as null.
    Record,
    // Scene files and the inspector: vectors as [x, y, z], colours as [r, g, b, a], enums by
    // member name, references as "@Root/Child" or "@Root/Child:Type" paths of the live objects.
    Scene,
};

class JsonFieldWriter final : public FieldVisitor {
public:
    // Adds a member to object for every field visited.
    JsonFieldWriter(Json& object, JsonNotation notation);
    // Writes the one field visited into slot (array elements, the inspector).
    static JsonFieldWriter ForValue(Json& slot, JsonNotation notation);

    // A float as the shortest decimal that reads back as the same float (0.1f writes 0.1);
    // null when it is not finite, as JSON has no such numbers.
    static Json FloatValue(float value);
    // "@Root/Child" for a scene object or transform, "@Root/Child:Type" for a component,
    // empty for nothing.
    static std::string PathOfObject(const Object* object);

    void Bool(std::string_view name, bool& value) override;
    void Int(std::string_view name, int& value) override;
    void Float(std::string_view name, float& value) override;
    void Double(std::string_view name, double& value) override;
    void String(std::string_view name, std::string& value) override;
    void Vec2(std::string_view name, Vector2& value) override;
    void Vec3(std::string_view name, Vector3& value) override;
    void Vec4(std::string_view name, Vector4& value) override;
    void Quat(std::string_view name, Quaternion& value) override;
    void Colour(std::string_view name, Color& value) override;
    void Enum(std::string_view name, int& value, std::span<const EnumEntry> entries) override;
    void Reference(std::string_view name, ReferenceField& field) override;
    void Record(std::string_view name, const std::function<void(FieldVisitor&)>& visitFields) override;
    void Array(std::string_view name, ArrayField& array) override;

private:
    JsonFieldWriter(Json& target, JsonNotation notation, bool element);
    void Put(std::string_view name, Json value);
    Json Floats(const float* values, int count, const char* const* keys) const;

    Json& target;
    JsonNotation notation;
    bool element = false;
};

}  // namespace engine
