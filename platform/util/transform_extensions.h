#pragma once

#include <string_view>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace Tarkel::Jobyard {

// Hierarchy shorthands on a transform. Returned pointers are valid for the current frame only.
struct TransformExtensions {
    using Transform = engine::Transform;
    using SceneObject = engine::SceneObject;
    using Vector3 = engine::Vector3;
    using Quaternion = engine::Quaternion;

    // Makes `parent` the parent keeping the world pose, then sets the local position and rotation
    // when given, then the object's static flag. Parent given as a transform or a scene object.
    static void MakeChildOf(Transform& t, Transform& parent, bool isStatic = false);
    static void MakeChildOf(Transform& t, Transform& parent, Vector3 localPosition, bool isStatic = false);
    static void MakeChildOf(Transform& t, Transform& parent, Quaternion localRotation, bool isStatic = false);
    static void MakeChildOf(Transform& t, Transform& parent, Vector3 localPosition, Quaternion localRotation,
                            bool isStatic = false);
    static void MakeChildOf(Transform& t, SceneObject& parent, bool isStatic = false);
    static void MakeChildOf(Transform& t, SceneObject& parent, Vector3 localPosition, bool isStatic = false);
    static void MakeChildOf(Transform& t, SceneObject& parent, Quaternion localRotation, bool isStatic = false);
    static void MakeChildOf(Transform& t, SceneObject& parent, Vector3 localPosition, Quaternion localRotation,
                            bool isStatic = false);

    // The direct children in child order.
    static std::vector<Transform*> GetChildren(const Transform& t);
    static std::vector<SceneObject*> GetChildSceneObjects(const Transform& t);
    // The first direct child with that name, or nullptr.
    static Transform* GetChild(const Transform& t, std::string_view name);

    // Gives t the world position and rotation and the local scale of `other` while keeping its own
    // parent.
    static void Copy(Transform& t, const Transform& other);

    // Shared by both extension classes: the steps of MakeChildOf.
    static void Adopt(Transform& t, Transform& parent, const Vector3* localPosition, const Quaternion* localRotation,
                      bool isStatic);
};

}  // namespace Tarkel::Jobyard
