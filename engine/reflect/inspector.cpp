/*
 * Turns a component's reflected fields into rows of text and writes text back into one field. Both
 * directions go through VisitFields: a Lister adds a row for each field visited, while a Setter
 * rebuilds the same paths, compares them with the requested one and reads the value where they
 * match. The two must build paths alike, so both use Join. A Transform's local position, Euler
 * angles and scale bypass the visitors and go through its getters and setters. In SetField the
 * first problem text doubles as the failure flag, so the reader, the Setter and the reference
 * callback all report into it.
 */
#include "engine/reflect/inspector.h"

#include <charconv>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/bounded_json.h"
#include "engine/reflect/json_field_reader.h"
#include "engine/reflect/json_field_writer.h"
#include "engine/reflect/prefab_library.h"
#include "engine/reflect/reference_target.h"

namespace engine {
namespace {

constexpr std::string_view kTemplateScene = "Templates";

// Without a precision argument to_chars gives the shortest text that reads back as the same float,
// so 0.1f shows as 0.1 and not 0.100000001. The longest such text is well under 32 characters, so
// the error code needs no check.
std::string FloatText(float value) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string Floats(std::initializer_list<float> values) {
    std::string text = "[";
    for (float v : values) {
        // Only the opening bracket is there before the first value, so a size above 1 means a
        // separator is due: {1, 0.5} gives "[1, 0.5]".
        if (text.size() > 1) text += ", ";
        text += FloatText(v);
    }
    return text + "]";
}

// Gives the notation SetField reads back, or an empty text when the id no longer resolves. A
// reference may point at a scene object or at a component; for a component the owning object
// decides which notation applies.
std::string ReferenceText(ObjectId id) {
    const Object* o = Object::Resolve(id);
    if (!o) return {};
    const SceneObject* owner = dynamic_cast<const SceneObject*>(o);
    if (!owner)
        if (auto* c = dynamic_cast<const Component*>(o)) owner = &c->sceneObject();
    // Only a root of the template scene gets the "#" form. A child inside a template, or an object
    // in another scene, falls through to the path form below.
    if (owner && owner->scene() && owner->scene()->name == kTemplateScene && !owner->transform().parent()) {
        std::string text = "#" + owner->name;
        // A Transform is written without a type suffix, as "#Crate"; another component of the same
        // object adds its type name, as "#Crate:Type".
        if (auto* c = dynamic_cast<const Component*>(o); c && !dynamic_cast<const Transform*>(o))
            text += ":" + std::string(c->TypeName());
        return text;
    }
    return JsonFieldWriter::PathOfObject(o);
}

// Element labels attach without a dot: "targets" and "[2]" give "targets[2]", while "targets[2]"
// and "x" give "targets[2].x". An empty prefix leaves the bare name, so top-level fields do not
// start with a dot.
std::string Join(const std::string& prefix, std::string_view name) {
    if (prefix.empty()) return std::string(name);
    if (!name.empty() && name.front() == '[') return prefix + std::string(name);
    return prefix + "." + std::string(name);
}

// Lists fields as rows.
class Lister final : public FieldVisitor {
public:
    Lister(std::vector<InspectorField>& out, std::string prefix, int depth, std::string elementLabel = {})
        : rows(out), prefix(std::move(prefix)), depth(depth), elementLabel(std::move(elementLabel)) {}

    void Bool(std::string_view n, bool& v) override { Row(n, "bool", v ? "true" : "false"); }
    void Int(std::string_view n, int& v) override { Row(n, "int", std::to_string(v)); }
    void Float(std::string_view n, float& v) override { Row(n, "float", FloatText(v)); }
    void Double(std::string_view n, double& v) override {
        char buffer[40];
        Row(n, "double", std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr));
    }
    void String(std::string_view n, std::string& v) override { Row(n, "string", v); }
    void Vec2(std::string_view n, Vector2& v) override { Row(n, "Vector2", Floats({v.x, v.y})); }
    void Vec3(std::string_view n, Vector3& v) override { Row(n, "Vector3", Floats({v.x, v.y, v.z})); }
    void Vec4(std::string_view n, Vector4& v) override { Row(n, "Vector4", Floats({v.x, v.y, v.z, v.w})); }
    // Shown as three Euler angles, which JsonFieldReader::Quat takes as Euler because there are
    // three of them. Four components in the row would be read as raw x, y, z, w.
    void Quat(std::string_view n, Quaternion& v) override {
        const Vector3 e = v.eulerAngles();
        Row(n, "Quaternion", Floats({e.x, e.y, e.z}));
    }
    void Colour(std::string_view n, Color& v) override { Row(n, "Color", Floats({v.r, v.g, v.b, v.a})); }
    void Enum(std::string_view n, int& v, std::span<const EnumEntry> entries) override {
        // The number stays as the text when no entry has this value, so a value outside the enum
        // is still visible.
        std::string text = std::to_string(v);
        std::vector<std::string> names;
        for (const auto& e : entries) {
            names.emplace_back(e.name);
            if (e.value == v) text = std::string(e.name);
        }
        Row(n, "enum", text).options = std::move(names);
    }
    void Reference(std::string_view n, ReferenceField& f) override {
        Row(n, "reference", ReferenceText(f.id)).referenceType = std::string(f.typeName);
    }
    void Record(std::string_view n, const std::function<void(FieldVisitor&)>& visitFields) override {
        InspectorField& row = Row(n, "record", "");
        row.editable = false;
        // The inner Lister copies row.path into its own prefix before any member is visited.
        // Visiting appends to rows, which may move the storage, so row must not be used after this
        // point.
        Lister inner(rows, row.path, depth + 1);
        visitFields(inner);
    }
    void Array(std::string_view n, ArrayField& array) override {
        // The path is copied, not referenced, because the element rows pushed in the loop can
        // reallocate the vector.
        const std::string path = Row(n, "array", std::to_string(array.Size())).path;
        for (size_t i = 0; i < array.Size(); ++i) {
            Lister inner(rows, path, depth + 1, "[" + std::to_string(i) + "]");
            array.VisitElement(i, inner);
        }
    }

private:
    // An element label replaces the visited name, so array elements are called "[0]", "[1]"
    // whatever name VisitElement passes. The returned reference holds only until the next row is
    // added; callers set their extra members at once.
    InspectorField& Row(std::string_view name, const char* type, std::string value) {
        const std::string label = elementLabel.empty() ? std::string(name) : elementLabel;
        rows.push_back(
            {.path = Join(prefix, label), .label = label, .type = type, .value = std::move(value), .depth = depth});
        return rows.back();
    }

    std::vector<InspectorField>& rows;
    std::string prefix;
    int depth = 0;
    std::string elementLabel;
};

// Finds the field at a path and reads the value into it.
class Setter final : public FieldVisitor {
public:
    // Keeps views and references to the path, the value, the raw text and the options, so all of
    // them must outlive the Setter. value is the parsed form used by most fields; raw is the typed
    // text, used by strings and array counts.
    Setter(std::string_view targetPath, const Json& value, std::string_view rawText, std::string prefix,
           JsonReadOptions& options, std::string elementLabel = {})
        : target(targetPath),
          value(value),
          raw(rawText),
          prefix(std::move(prefix)),
          options(options),
          elementLabel(std::move(elementLabel)) {}

    bool found = false;

    void Bool(std::string_view n, bool& v) override {
        Leaf(n, [&](FieldVisitor& r) { r.Bool({}, v); });
    }
    void Int(std::string_view n, int& v) override {
        Leaf(n, [&](FieldVisitor& r) { r.Int({}, v); });
    }
    void Float(std::string_view n, float& v) override {
        Leaf(n, [&](FieldVisitor& r) { r.Float({}, v); });
    }
    void Double(std::string_view n, double& v) override {
        Leaf(n, [&](FieldVisitor& r) { r.Double({}, v); });
    }
    void String(std::string_view n, std::string& v) override {
        // Going through the parsed value would refuse 12 or true here, since those parse as a
        // number and a boolean. The raw text keeps them as the strings "12" and "true".
        if (Path(n) != target) return;
        found = true;
        v = std::string(raw);  // text fields take the text as typed
    }
    void Vec2(std::string_view n, Vector2& v) override {
        Leaf(n, [&](FieldVisitor& r) { r.Vec2({}, v); });
    }
    void Vec3(std::string_view n, Vector3& v) override {
        Leaf(n, [&](FieldVisitor& r) { r.Vec3({}, v); });
    }
    void Vec4(std::string_view n, Vector4& v) override {
        Leaf(n, [&](FieldVisitor& r) { r.Vec4({}, v); });
    }
    void Quat(std::string_view n, Quaternion& v) override {
        Leaf(n, [&](FieldVisitor& r) { r.Quat({}, v); });
    }
    void Colour(std::string_view n, Color& v) override {
        Leaf(n, [&](FieldVisitor& r) { r.Colour({}, v); });
    }
    void Enum(std::string_view n, int& v, std::span<const EnumEntry> e) override {
        Leaf(n, [&](FieldVisitor& r) { r.Enum({}, v, e); });
    }
    void Reference(std::string_view n, ReferenceField& f) override {
        Leaf(n, [&](FieldVisitor& r) { r.Reference({}, f); });
    }
    void Record(std::string_view n, const std::function<void(FieldVisitor&)>& visitFields) override {
        const std::string path = Path(n);
        if (path == target) {
            found = true;
            Fail("a record is edited through its members");
            return;
        }
        // Skips a record that cannot contain the target, so its members are not visited.
        if (!Below(path)) return;
        // The inner prefix already includes this record's element label, so none is passed on. For
        // "targets[2].x" the record visited as "targets[2]" hands that path down and its member x
        // completes the match.
        Setter inner(target, value, raw, path, options);
        visitFields(inner);
        found = found || inner.found;
    }
    void Array(std::string_view n, ArrayField& array) override {
        const std::string path = Path(n);
        if (path == target) {
            found = true;
            int size = 0;
            const auto end = raw.data() + raw.size();
            const auto parsed = std::from_chars(raw.data(), end, size);
            // The whole text has to be a count: "3" passes, while "", "3a", "-1" and "100001" are
            // refused before the array is touched. The upper limit keeps a mistyped number from
            // allocating a huge array.
            if (parsed.ec != std::errc() || parsed.ptr != end || size < 0 || size > 100000)
                return Fail("an array takes its new element count, got \"" + std::string(raw) + "\"");
            array.Resize(static_cast<size_t>(size));
            return;
        }
        if (!Below(path)) return;
        // Stops after the element that held the target; the later ones cannot match the same path.
        for (size_t i = 0; i < array.Size() && !found; ++i) {
            Setter inner(target, value, raw, path, options, "[" + std::to_string(i) + "]");
            array.VisitElement(i, inner);
            found = inner.found;
        }
    }

private:
    std::string Path(std::string_view name) const { return Join(prefix, elementLabel.empty() ? name : elementLabel); }
    // True when path is a proper ancestor of the target. The character after the prefix is checked
    // so that "speed" does not count as the parent of "speedMax.x".
    bool Below(const std::string& path) const {
        return target.size() > path.size() && target.starts_with(path) &&
               (target[path.size()] == '.' || target[path.size()] == '[');
    }
    void Fail(const std::string& message) {
        if (options.onProblem) options.onProblem(std::string(target), message);
    }
    // Runs read on a reader made for the single value when the path matches. Such a reader ignores
    // field names, which is why the callers pass {} and why problems carry the full target path.
    template <class F>
    void Leaf(std::string_view name, F&& read) {
        if (Path(name) != target) return;
        found = true;
        JsonFieldReader reader = JsonFieldReader::ForValue(value, options, std::string(target));
        read(reader);
    }

    std::string_view target;
    const Json& value;
    std::string_view raw;
    std::string prefix;
    JsonReadOptions& options;
    std::string elementLabel;
};

// Returns whether path names one of the three local values, not whether the text was accepted; a
// refused value still returns true and shows up through onProblem. Each branch starts from the
// current vector, so {"y": 2} changes y and keeps x and z, and the setter is called only when the
// reader reported nothing.
bool SetTransformField(Transform& t, std::string_view path, const Json& value, JsonReadOptions& options) {
    JsonFieldReader reader = JsonFieldReader::ForValue(value, options, std::string(path));
    Vector3 v;
    if (path == "localPosition") {
        v = t.localPosition();
        reader.Vec3({}, v);
        if (reader.ProblemCount() == 0) t.SetLocalPosition(v);
    } else if (path == "localEulerAngles") {
        v = t.localEulerAngles();
        reader.Vec3({}, v);
        if (reader.ProblemCount() == 0) t.SetLocalEulerAngles(v);
    } else if (path == "localScale") {
        v = t.localScale();
        reader.Vec3({}, v);
        if (reader.ProblemCount() == 0) t.SetLocalScale(v);
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::vector<InspectorField> Inspector::Fields(Component& component) {
    std::vector<InspectorField> rows;
    if (auto* t = dynamic_cast<Transform*>(&component)) {
        const Vector3 p = t->localPosition(), e = t->localEulerAngles(), s = t->localScale();
        rows.push_back(
            {.path = "localPosition", .label = "localPosition", .type = "Vector3", .value = Floats({p.x, p.y, p.z})});
        rows.push_back({.path = "localEulerAngles",
                        .label = "localEulerAngles",
                        .type = "Vector3",
                        .value = Floats({e.x, e.y, e.z})});
        rows.push_back(
            {.path = "localScale", .label = "localScale", .type = "Vector3", .value = Floats({s.x, s.y, s.z})});
    }
    // Fields the component itself visits follow, at depth 0 with no prefix. For a Transform they
    // come after the three rows above.
    Lister lister(rows, "", 0);
    component.VisitFields(lister);
    return rows;
}

std::vector<InspectorComponent> Inspector::Describe(SceneObject& object) {
    std::vector<InspectorComponent> out;
    for (auto& c : object.Components()) {
        // Components that are no longer alive can still be in the list and get no entry.
        if (!c->IsAlive()) continue;
        out.push_back({std::string(c->TypeName()), c->GetId(), c->enabled(), Fields(*c)});
    }
    return out;
}

// Parses the text once, then tries the Transform's own fields and after them the visited ones. The
// result is true only if a field matched and no problem was recorded.
bool Inspector::SetField(Component& component, std::string_view path, std::string_view text, std::string* error) {
    std::string firstProblem;
    JsonReadOptions options;
    // Keeps the first report, so a later one cannot hide the original cause.
    options.onProblem = [&](const std::string& field, const std::string& message) {
        if (firstProblem.empty()) firstProblem = field + ": " + message;
    };
    options.onReference = [&](const std::string& field, ReferenceField& ref, const Json& v) {
        // JSON null and an empty string both end up as empty text here, and both clear the
        // reference. The early return also makes refText[0] below valid.
        const std::string refText = v.is_string() ? v.get<std::string>() : std::string();
        if (refText.empty()) {
            ref.id = {};
            return;
        }
        std::string targetPath, typeName, why;
        SplitReference(refText, targetPath, typeName);
        SceneObject* target = nullptr;
        if (refText[0] == '#') {
            target = PrefabLibrary::Get(targetPath);
        } else if (refText[0] == '@') {
            target = SceneObject::FindIncludingInactive(targetPath);
        } else {
            firstProblem = field + ": a reference is \"@Path\", \"@Path:Type\" or \"#Prefab\"";
            return;
        }
        // Covers both lookups above: a prefab name or an object path that finds nothing leaves the
        // reference as it was.
        if (!target) {
            firstProblem = field + ": no object at \"" + targetPath + "\"";
            return;
        }
        if (!PickReferenceTarget(*target, typeName, ref, why)) firstProblem = field + ": " + why;
    };

    // Anything that is not JSON is taken as a string: enum names, "#RRGGBB", "@Path".
    Json value = BoundedJson::Parse(text);
    // An empty text is not valid JSON either, so it becomes an empty string, which is what clears
    // a reference field.
    if (value.is_discarded()) value = std::string(text);

    bool found = false;
    if (auto* t = dynamic_cast<Transform*>(&component)) found = SetTransformField(*t, path, value, options);
    if (!found) {
        Setter setter(path, value, text, "", options);
        component.VisitFields(setter);
        found = setter.found;
    }
    // Replaces whatever was recorded, since without a matching field the path is the thing to
    // report.
    if (!found) firstProblem = std::string(component.TypeName()) + " has no field \"" + std::string(path) + "\"";
    if (!firstProblem.empty()) {
        if (error) *error = firstProblem;
        return false;
    }
    return true;
}

}  // namespace engine
