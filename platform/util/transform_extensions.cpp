/*
 * Attaches transforms to new parents and looks up their direct children, for callers that hold
 * either a transform or a scene object. Each MakeChildOf overload only reduces its arguments to
 * two transforms and two optional pointers and hands them to Adopt, which does the work. The
 * lookups on a scene object forward to the ones on its transform, so a change to Adopt or to a
 * TransformExtensions lookup reaches both classes.
 */
#include "platform/util/transform_extensions.h"

#include "platform/util/scene_object_extensions.h"

namespace Tarkel::Jobyard {
namespace {

// Scene objects that carry a static flag get it set; the step is skipped for those that do not.
template <typename Object>
void SetStaticFlag(Object& object, bool isStatic) {
    // This has to be a template: the requires test then depends on Object, and a type without the
    // member makes it false. In a plain function the missing member would be a compile error.
    if constexpr (requires { object.isStatic = isStatic; }) object.isStatic = isStatic;
}

}  // namespace

// The two pointers are only read during the call and not kept, so the overloads can pass the
// addresses of their own by-value parameters.
void TransformExtensions::Adopt(Transform& t, Transform& parent, const Vector3* localPosition,
                                const Quaternion* localRotation, bool isStatic) {
    // Attaching comes before the local values, which are relative to whichever parent is set when
    // they are written. For a child at world x 5 and an unrotated, unscaled parent at x 3, the
    // attach gives local x 2, and that stays unless a position was passed.
    t.SetParent(&parent, true);
    // Null means "leave as it is", not zero. To put the child on the parent's origin, pass a zero
    // vector.
    if (localPosition != nullptr) t.SetLocalPosition(*localPosition);
    if (localRotation != nullptr) t.SetLocalRotation(*localRotation);
    // Written on every call, so a caller that leaves isStatic at its default of false also clears
    // a flag set earlier. The flags of the object's own children are not touched.
    SetStaticFlag(t.sceneObject(), isStatic);
}

void TransformExtensions::MakeChildOf(Transform& t, Transform& parent, bool isStatic) {
    Adopt(t, parent, nullptr, nullptr, isStatic);
}
// The null rotation keeps the world rotation from before the attach, even under a turned parent.
void TransformExtensions::MakeChildOf(Transform& t, Transform& parent, Vector3 localPosition, bool isStatic) {
    Adopt(t, parent, &localPosition, nullptr, isStatic);
}
// With only a rotation given, the object turns in place: its world position is the one it had
// before.
void TransformExtensions::MakeChildOf(Transform& t, Transform& parent, Quaternion localRotation, bool isStatic) {
    Adopt(t, parent, nullptr, &localRotation, isStatic);
}
void TransformExtensions::MakeChildOf(Transform& t, Transform& parent, Vector3 localPosition, Quaternion localRotation,
                                      bool isStatic) {
    Adopt(t, parent, &localPosition, &localRotation, isStatic);
}
void TransformExtensions::MakeChildOf(Transform& t, SceneObject& parent, bool isStatic) {
    Adopt(t, parent.transform(), nullptr, nullptr, isStatic);
}
void TransformExtensions::MakeChildOf(Transform& t, SceneObject& parent, Vector3 localPosition, bool isStatic) {
    Adopt(t, parent.transform(), &localPosition, nullptr, isStatic);
}
void TransformExtensions::MakeChildOf(Transform& t, SceneObject& parent, Quaternion localRotation, bool isStatic) {
    Adopt(t, parent.transform(), nullptr, &localRotation, isStatic);
}
void TransformExtensions::MakeChildOf(Transform& t, SceneObject& parent, Vector3 localPosition,
                                      Quaternion localRotation, bool isStatic) {
    Adopt(t, parent.transform(), &localPosition, &localRotation, isStatic);
}

// The vector belongs to the caller, so children can be re-parented while looping over it without
// disturbing the loop.
std::vector<engine::Transform*> TransformExtensions::GetChildren(const Transform& t) { return t.Children(); }

// Adds one entry per child, so an index here and in GetChildren means the same child as long as
// the hierarchy has not changed in between.
std::vector<engine::SceneObject*> TransformExtensions::GetChildSceneObjects(const Transform& t) {
    std::vector<SceneObject*> objects;
    objects.reserve(t.Children().size());
    for (Transform* child : t.Children()) objects.push_back(&child->sceneObject());
    return objects;
}

engine::Transform* TransformExtensions::GetChild(const Transform& t, std::string_view name) {
    for (Transform* child : t.Children()) {
        // Compares the whole name exactly. Grandchildren are not searched, and with duplicate
        // names the later ones cannot be reached this way.
        if (child->sceneObject().name == name) return child;
    }
    return nullptr;
}

// Local rotation and scale mean the same in the world only under the same parent, so t is moved
// under the parent of `other` for the copy and then moved back with its world pose kept. If that
// parent is turned 90 degrees and `other` has no local rotation, t ends up turned 90 degrees in
// the world, whatever its own parent's rotation.
void TransformExtensions::Copy(Transform& t, const Transform& other) {
    // Has to be read before the first SetParent, after which parent() gives the parent of `other`.
    Transform* ownParent = t.parent();
    t.SetParent(other.parent(), true);
    t.SetPosition(other.position());
    t.SetLocalRotation(other.localRotation());
    t.SetLocalScale(other.localScale());
    t.SetParent(ownParent, true);
}

// These overloads call Adopt directly, which is why Adopt is public. The object's transform is
// what gets attached, and the static flag then goes to the scene object of that transform.
void SceneObjectExtensions::MakeChildOf(SceneObject& o, Transform& parent, bool isStatic) {
    TransformExtensions::Adopt(o.transform(), parent, nullptr, nullptr, isStatic);
}
void SceneObjectExtensions::MakeChildOf(SceneObject& o, Transform& parent, Vector3 localPosition, bool isStatic) {
    TransformExtensions::Adopt(o.transform(), parent, &localPosition, nullptr, isStatic);
}
void SceneObjectExtensions::MakeChildOf(SceneObject& o, Transform& parent, Quaternion localRotation, bool isStatic) {
    TransformExtensions::Adopt(o.transform(), parent, nullptr, &localRotation, isStatic);
}
void SceneObjectExtensions::MakeChildOf(SceneObject& o, Transform& parent, Vector3 localPosition,
                                        Quaternion localRotation, bool isStatic) {
    TransformExtensions::Adopt(o.transform(), parent, &localPosition, &localRotation, isStatic);
}
void SceneObjectExtensions::MakeChildOf(SceneObject& o, SceneObject& parent, bool isStatic) {
    TransformExtensions::Adopt(o.transform(), parent.transform(), nullptr, nullptr, isStatic);
}
void SceneObjectExtensions::MakeChildOf(SceneObject& o, SceneObject& parent, Vector3 localPosition, bool isStatic) {
    TransformExtensions::Adopt(o.transform(), parent.transform(), &localPosition, nullptr, isStatic);
}
void SceneObjectExtensions::MakeChildOf(SceneObject& o, SceneObject& parent, Quaternion localRotation, bool isStatic) {
    TransformExtensions::Adopt(o.transform(), parent.transform(), nullptr, &localRotation, isStatic);
}
void SceneObjectExtensions::MakeChildOf(SceneObject& o, SceneObject& parent, Vector3 localPosition,
                                        Quaternion localRotation, bool isStatic) {
    TransformExtensions::Adopt(o.transform(), parent.transform(), &localPosition, &localRotation, isStatic);
}

std::vector<engine::Transform*> SceneObjectExtensions::GetChildren(const SceneObject& o) {
    return TransformExtensions::GetChildren(o.transform());
}
std::vector<engine::SceneObject*> SceneObjectExtensions::GetChildSceneObjects(const SceneObject& o) {
    return TransformExtensions::GetChildSceneObjects(o.transform());
}
engine::Transform* SceneObjectExtensions::GetChild(const SceneObject& o, std::string_view name) {
    return TransformExtensions::GetChild(o.transform(), name);
}
engine::SceneObject* SceneObjectExtensions::GetChildSceneObject(const SceneObject& o, std::string_view name) {
    Transform* child = GetChild(o, name);
    // A failed lookup is passed on as nullptr, so the child must be tested before its scene object
    // is asked for.
    return child != nullptr ? &child->sceneObject() : nullptr;
}

}  // namespace Tarkel::Jobyard
