/*
 * Takes a textual reference apart and then chooses what on the found object a field should point
 * at. The caller does the step between the two, turning the path into an object. The field's id is
 * written only on success.
 */
#include "engine/reflect/reference_target.h"

#include "engine/core/scene_object.h"

namespace engine {

void SplitReference(std::string_view text, std::string& path, std::string& typeName) {
    if (!text.empty() && (text.front() == '@' || text.front() == '#')) text.remove_prefix(1);
    path = std::string(text);
    typeName.clear();
    const size_t colon = path.rfind(':');
    // A colon counts only in the last path segment: "@Root/Child:Light" splits into "Root/Child"
    // and "Light", while "@A:B/C" stays a plain path.
    if (colon != std::string::npos && path.find('/', colon) == std::string::npos) {
        // The type has to be copied out before the resize cuts it off.
        typeName = path.substr(colon + 1);
        path.resize(colon);
    }
}

bool PickReferenceTarget(SceneObject& object, std::string_view typeName, ReferenceField& field, std::string& error) {
    if (!typeName.empty()) {
        Component* c = object.GetComponentByTypeName(typeName);
        if (!c) {
            error = "the object has no component " + std::string(typeName);
            return false;
        }
        if (!field.accepts(c)) {
            error = "a " + std::string(typeName) + " does not fit a field that holds a " + std::string(field.typeName);
            return false;
        }
        field.id = c->GetId();
        return true;
    }
    // The object itself comes first, so a field that accepts both objects and components gets the
    // object unless a type is named.
    if (field.accepts(&object)) {
        field.id = object.GetId();
        return true;
    }
    for (auto& c : object.Components())
        if (c->IsAlive() && field.accepts(c.get())) {
            field.id = c->GetId();
            return true;
        }
    error = "the object has no " + std::string(field.typeName);
    return false;
}

}  // namespace engine
