#pragma once
// The data side of the developer overlay: an object's components and fields as rows of
// text that the overlay draws and edits. Values use the scene-file notation, so what the
// overlay shows can be pasted into a scene file and back.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;
class SceneObject;

struct InspectorField {
    // Address of the field for SetField: "speed", "settings.gain", "targets[2]", "targets[2].x".
    std::string path;
    // The last part of the path, for the label: "speed", "gain", "[2]".
    std::string label;
    // "bool", "int", "float", "double", "string", "Vector2", "Vector3", "Vector4", "Quaternion",
    // "Color", "enum", "reference", "record" or "array".
    std::string type;
    // Text form: true, 3, 0.5, the text itself, [1, 2, 3] (a quaternion as Euler degrees),
    // [r, g, b, a], the enum member's name, "@Path" / "@Path:Type" / "#Prefab" or empty for
    // no reference, the element count of an array, empty for a record.
    std::string value;
    // Nesting below the component's own fields (0), for indentation.
    int depth = 0;
    // Member names of an enum.
    std::vector<std::string> options;
    // The type a reference field holds ("Transform", "SceneObject", a component type).
    std::string referenceType;
    // Records are edited through their members.
    bool editable = true;
};

struct InspectorComponent {
    std::string type;
    ObjectId id;
    bool enabled = true;
    std::vector<InspectorField> fields;
};

class Inspector {
public:
    // The object's components in order, the Transform first with its local position, Euler
    // angles and scale.
    static std::vector<InspectorComponent> Describe(SceneObject& object);
    static std::vector<InspectorField> Fields(Component& component);

    // Sets one field from text in the notation above. An array's own path takes a new element
    // count; a reference takes "@Path" (any object, found from the scene's roots), "#Prefab" or
    // an empty text. False, with the reason in *error, when the path or the text does not fit.
    static bool SetField(Component& component, std::string_view path, std::string_view text,
                         std::string* error = nullptr);
};

}  // namespace engine
