/*
 * Turns the fields that a visit hands over one by one into JSON values held by a caller's node.
 * Each field callback builds one value in the chosen notation and gives it to Put, which either
 * adds a member to the target object or replaces the target itself. Nested records and lists run a
 * second writer over a local node and then Put the finished node, so nesting follows the same path
 * at any depth. The writer holds a reference to the target, which must outlive it.
 */
#include "engine/reflect/json_field_writer.h"

#include <charconv>
#include <cmath>

#include "engine/core/scene_object.h"

namespace engine {
namespace {

// Vectors of two, three and four parts share this table and use its first count entries.
constexpr const char* kXyzw[] = {"x", "y", "z", "w"};
constexpr const char* kRgba[] = {"r", "g", "b", "a"};

// Walks up the parents and puts each name in front: an object Child under Root starts as "Child"
// and ends as "Root/Child".
std::string HierarchyPath(const SceneObject& object) {
    std::string path = object.name;
    for (const Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->sceneObject().name + "/" + path;
    return path;
}

}  // namespace

// Whatever the node held before is dropped unless it is already an object, because Put indexes it
// by member name.
JsonFieldWriter::JsonFieldWriter(Json& object, JsonNotation n) : JsonFieldWriter(object, n, false) {
    if (!target.is_object()) target = Json::object();
}

JsonFieldWriter::JsonFieldWriter(Json& t, JsonNotation n, bool isElement)
    : target(t), notation(n), element(isElement) {}

JsonFieldWriter JsonFieldWriter::ForValue(Json& slot, JsonNotation n) { return JsonFieldWriter(slot, n, true); }

Json JsonFieldWriter::FloatValue(float value) {
    // Infinity and NaN have to leave here, before the text round trip below.
    if (!std::isfinite(value)) return nullptr;
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    // Widening alone would expose the float's error: 0.1f becomes about 0.10000000149 as a double.
    // Printing the float gives "0.1", and parsing that gives the double nearest 0.1. The 32
    // characters hold the shortest form of any float.
    double shortest = value;
    std::from_chars(buffer, written.ptr, shortest);
    // Whole numbers stay floating point so they read back as numbers of the same kind.
    return Json(shortest);
}

std::string JsonFieldWriter::PathOfObject(const Object* object) {
    if (!object) return {};
    if (auto* so = dynamic_cast<const SceneObject*>(object)) return "@" + HierarchyPath(*so);
    // Tested before Component, so a transform gives its object's path without a ":Type" part.
    if (auto* t = dynamic_cast<const Transform*>(object)) return "@" + HierarchyPath(t->sceneObject());
    if (auto* c = dynamic_cast<const Component*>(object))
        return "@" + HierarchyPath(c->sceneObject()) + ":" + std::string(c->TypeName());
    return {};
}

// In element mode the name is ignored and each call replaces the whole slot, so such a writer
// should be given a single field. In member mode a repeated name overwrites the earlier value.
void JsonFieldWriter::Put(std::string_view name, Json value) {
    if (element)
        target = std::move(value);
    else
        target[std::string(name)] = std::move(value);
}

// The keys are read only in Record notation. A part that is not finite becomes null in its own
// place, so the array keeps its length and the others their positions.
Json JsonFieldWriter::Floats(const float* values, int count, const char* const* keys) const {
    if (notation == JsonNotation::Scene) {
        Json array = Json::array();
        for (int i = 0; i < count; ++i) array.push_back(FloatValue(values[i]));
        return array;
    }
    Json object = Json::object();
    for (int i = 0; i < count; ++i) object[keys[i]] = FloatValue(values[i]);
    return object;
}

void JsonFieldWriter::Bool(std::string_view name, bool& value) { Put(name, value); }
void JsonFieldWriter::Int(std::string_view name, int& value) { Put(name, value); }
void JsonFieldWriter::Float(std::string_view name, float& value) { Put(name, FloatValue(value)); }
// A double needs no shortening through text, only the same null for values that are not finite.
void JsonFieldWriter::Double(std::string_view name, double& value) {
    Put(name, std::isfinite(value) ? Json(value) : Json(nullptr));
}
void JsonFieldWriter::String(std::string_view name, std::string& value) { Put(name, value); }

void JsonFieldWriter::Vec2(std::string_view name, Vector2& value) {
    const float f[2] = {value.x, value.y};
    Put(name, Floats(f, 2, kXyzw));
}

void JsonFieldWriter::Vec3(std::string_view name, Vector3& value) {
    const float f[3] = {value.x, value.y, value.z};
    Put(name, Floats(f, 3, kXyzw));
}

void JsonFieldWriter::Vec4(std::string_view name, Vector4& value) {
    const float f[4] = {value.x, value.y, value.z, value.w};
    Put(name, Floats(f, 4, kXyzw));
}

void JsonFieldWriter::Quat(std::string_view name, Quaternion& value) {
    if (notation == JsonNotation::Scene) {
        // Euler degrees read best in a scene file.
        const Vector3 e = value.eulerAngles();
        const float f[3] = {e.x, e.y, e.z};
        Put(name, Floats(f, 3, kXyzw));
        return;
    }
    // Records keep the four raw components, so no conversion to angles and back is involved.
    const float f[4] = {value.x, value.y, value.z, value.w};
    Put(name, Floats(f, 4, kXyzw));
}

void JsonFieldWriter::Colour(std::string_view name, Color& value) {
    const float f[4] = {value.r, value.g, value.b, value.a};
    Put(name, Floats(f, 4, kRgba));
}

// The first entry with the value gives the name. A value that no entry lists falls through to the
// integer, even in Scene notation, so it is not lost.
void JsonFieldWriter::Enum(std::string_view name, int& value, std::span<const EnumEntry> entries) {
    if (notation == JsonNotation::Scene)
        for (const auto& e : entries)
            if (e.value == value) return Put(name, std::string(e.name));
    Put(name, value);
}

void JsonFieldWriter::Reference(std::string_view name, ReferenceField& field) {
    if (notation == JsonNotation::Record) return Put(name, nullptr);
    // An id that resolves to nothing gives an empty path, which is written as null.
    const std::string path = PathOfObject(Object::Resolve(field.id));
    Put(name, path.empty() ? Json(nullptr) : Json(path));
}

// The object is built apart and then Put, so this also works for a record that is a list element,
// and a record without fields still gives {}.
void JsonFieldWriter::Record(std::string_view name, const std::function<void(FieldVisitor&)>& visitFields) {
    Json object = Json::object();
    JsonFieldWriter inner(object, notation, false);
    visitFields(inner);
    Put(name, std::move(object));
}

void JsonFieldWriter::Array(std::string_view name, ArrayField& array) {
    Json list = Json::array();
    for (size_t i = 0; i < array.Size(); ++i) {
        // A fresh null slot for each element: one that writes nothing leaves null, and the list
        // keeps one entry per element. The ints 3 and 5 give [3, 5].
        Json slot;
        JsonFieldWriter inner(slot, notation, true);
        array.VisitElement(i, inner);
        list.push_back(std::move(slot));
    }
    Put(name, std::move(list));
}

}  // namespace engine
