/*
 * Lets callers reparent a scene object and look up its children without fetching its transform
 * first. Reparenting accepts the new parent as a transform or as a scene object, with the same
 * choices for local position and rotation. Lookups hand back either transforms or scene objects.
 */
#pragma once

#include <string_view>
#include <vector>

#include "platform/util/transform_extensions.h"

namespace Tarkel::Jobyard {

// The transform shorthands, acting on a scene object's transform.
struct SceneObjectExtensions {
    using Transform = engine::Transform;
    using SceneObject = engine::SceneObject;
    using Vector3 = engine::Vector3;
    using Quaternion = engine::Quaternion;

    // The type of the third argument picks the overload: a bool is isStatic, a Vector3 the local
    // position and a Quaternion the local rotation.
    static void MakeChildOf(SceneObject& o, Transform& parent, bool isStatic = false);
    static void MakeChildOf(SceneObject& o, Transform& parent, Vector3 localPosition, bool isStatic = false);
    static void MakeChildOf(SceneObject& o, Transform& parent, Quaternion localRotation, bool isStatic = false);
    static void MakeChildOf(SceneObject& o, Transform& parent, Vector3 localPosition, Quaternion localRotation,
                            bool isStatic = false);
    static void MakeChildOf(SceneObject& o, SceneObject& parent, bool isStatic = false);
    static void MakeChildOf(SceneObject& o, SceneObject& parent, Vector3 localPosition, bool isStatic = false);
    static void MakeChildOf(SceneObject& o, SceneObject& parent, Quaternion localRotation, bool isStatic = false);
    static void MakeChildOf(SceneObject& o, SceneObject& parent, Vector3 localPosition, Quaternion localRotation,
                            bool isStatic = false);

    // The list is returned by value, so reparenting children while looping over it does not
    // disturb the loop.
    static std::vector<Transform*> GetChildren(const SceneObject& o);
    static std::vector<SceneObject*> GetChildSceneObjects(const SceneObject& o);
    static Transform* GetChild(const SceneObject& o, std::string_view name);
    // The scene object of GetChild, or nullptr.
    static SceneObject* GetChildSceneObject(const SceneObject& o, std::string_view name);
};

}  // namespace Tarkel::Jobyard
