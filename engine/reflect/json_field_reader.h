#pragma once
// Reads JSON values into reflected fields, checking every type. Shared by the record
// serializer (lenient about members), the scene-file loader (strict) and the inspector.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/field_visitor.h"

namespace engine {

using Json = nlohmann::ordered_json;

struct JsonReadOptions {
    // Members that no field claims are problems (scene files) instead of being ignored (records).
    bool rejectUnknownMembers = false;
    // Only reference fields are read; the second pass of a scene file, once every object exists.
    bool referencesOnly = false;
    // Called for each reference field given a value. Without it references are left alone.
    std::function<void(const std::string& fieldPath, ReferenceField& field, const Json& value)> onReference;
    // Called once per problem with the field's path ("speed", "targets[2].x").
    std::function<void(const std::string& fieldPath, const std::string& message)> onProblem;
};

// Accepted notations, for records and scene files alike:
//   bool: true/false; int: integers (or integral numbers); float/double: numbers;
//   string: a string (null reads as empty);
//   vectors and quaternions: [x, y(, z(, w))] or {"x":..,"y":..}; a quaternion given three
//     values is Euler degrees; colours: [r,g,b(,a)], {"r","g","b","a"}, "#RRGGBB" or "#RRGGBBAA";
//   enums: the member's integer or its name; records: objects; arrays: arrays.
// null leaves any other field as it was. Members missing from an object keep their values.
class JsonFieldReader final : public FieldVisitor {
public:
    // Reads the members of an object into the fields visited.
    JsonFieldReader(const Json& object, const JsonReadOptions& options, std::string pathPrefix = {});
    // Reads one value into whatever single field is visited (array elements, the inspector).
    static JsonFieldReader ForValue(const Json& value, const JsonReadOptions& options, std::string path);

    // Reports the members no field claimed, when the options reject them. Call after visiting.
    void Finish();
    int ProblemCount() const { return problems; }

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

    // Kind of a JSON value for messages: "a string", "an object", ...
    static std::string Describe(const Json& value);

private:
    JsonFieldReader(const Json& node, const JsonReadOptions& options, std::string path, bool element);

    // The value for a field, or nullptr when the object has no such member.
    const Json* Find(std::string_view name);
    std::string PathOf(std::string_view name) const;
    void Problem(std::string_view name, const std::string& message);
    // Reads up to count floats from an array or object; false (and a problem) on a bad shape.
    bool ReadFloats(std::string_view name, const Json& value, float* out, int count, const char* const* keys,
                    int minCount);

    const Json& node;
    const JsonReadOptions& options;
    std::string path;
    bool element = false;
    std::vector<std::string> claimed;
    int problems = 0;
};

}  // namespace engine
