#pragma once
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {
namespace detail {
struct Core;
}

enum class Space { World, Self };

// The systems that keep state per transform and want to hear which ones moved, so that what
// stays put costs them nothing.
enum class TransformWatcher : uint8_t { Physics, Renderer };

// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
// World values are derived and cached; setting them converts through the parent.
class Transform : public Component {
public:
    static constexpr std::string_view StaticTypeName = "Transform";
    std::string_view TypeName() const override { return StaticTypeName; }
    std::unique_ptr<Component> Clone() const override;
    unsigned FrameSteps() const override { return typeid(*this) == typeid(Transform) ? 0u : detail::kAllFrameSteps; }

    Transform() = default;
    Transform(const Transform& other);

    Vector3 localPosition() const { return lPosition; }
    Quaternion localRotation() const { return lRotation; }
    Vector3 localScale() const { return lScale; }
    // Degrees, each in 0..360, applied Z then X then Y.
    Vector3 localEulerAngles() const { return lRotation.eulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion r);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 deg) { SetLocalRotation(Quaternion::Euler(deg)); }
    void SetLocalPose(Vector3 p, Quaternion r);

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion r);
    void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
    void SetPositionAndRotation(Vector3 p, Quaternion r);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }

    void Translate(Vector3 delta, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerDeg, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float deg);
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());

    // Hierarchy. Raw pointers here are valid for the current frame only.
    Transform* parent() const { return parentTransform; }
    Transform* root();
    // worldPositionStays keeps the world pose; false keeps the local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children; }
    // A child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;
    void DetachChildren();

    // Grows each time the world matrix is recomputed after a change; lets renderers and
    // physics skip transforms that did not move.
    uint64_t WorldVersion() const;

    // While watched by w, the transform is listed for w each time its world pose goes stale
    // (it, a parent or its local values changed), once until w takes the list.
    void SetWatched(TransformWatcher w, bool watched);
    // Hands over the transforms listed for w since the last call, each once, and starts a new
    // list. The pointers are valid until a transform is destroyed (it leaves the lists then).
    static void TakeMoved(TransformWatcher w, std::vector<Transform*>& out);

    ~Transform() override;

private:
    friend struct detail::Core;
    void MarkDirty();

    Vector3 lPosition;
    Quaternion lRotation;
    Vector3 lScale{1, 1, 1};
    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;
    mutable Matrix4x4 world;
    mutable bool worldDirty = true;
    mutable uint64_t worldVersion = 0;
    // Bits of TransformWatcher: who watches it, and whose list it is on.
    uint8_t watchedBy = 0;
    uint8_t listedFor = 0;
};

}  // namespace engine
