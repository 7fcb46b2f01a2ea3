/*
 * Keeps the tree of transforms: local values are stored, world matrices are worked out from the
 * parent chain when read and then cached. Setters write local values and call MarkDirty, which
 * marks the subtree stale and lists watched transforms; the next read recomputes the matrix and
 * gives it a new version. World setters convert through the parent and end in the local ones. The
 * caching rests on one rule: a stale transform has only stale descendants.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/runtime_internal.h"
#include "engine/core/scene_object.h"

namespace engine {
namespace {
// Shared by all transforms; it starts at 1 because 0 means never computed.
uint64_t nextWorldVersion = 1;

// Must match the number of TransformWatcher values, which index the lists and pick the bits in
// watchedBy and listedFor.
constexpr int kWatchers = 2;
// The transforms each watcher has not taken yet.
std::vector<Transform*>& MovedList(int watcher) {
    static std::vector<Transform*> lists[kWatchers];
    return lists[watcher];
}
}  // namespace

Transform::~Transform() {
    for (int w = 0; w < kWatchers; ++w)
        if (listedFor & (1u << w)) std::erase(MovedList(w), this);
}

void Transform::SetWatched(TransformWatcher w, bool watched) {
    const auto bit = static_cast<uint8_t>(1u << static_cast<int>(w));
    if (watched) {
        watchedBy |= bit;
        return;
    }
    watchedBy &= static_cast<uint8_t>(~bit);
    if (listedFor & bit) {
        listedFor &= static_cast<uint8_t>(~bit);
        std::erase(MovedList(static_cast<int>(w)), this);
    }
}

// The swap leaves the caller's old buffer to be filled next. MarkDirty lists a transform only when
// it goes from clean to stale, so a watcher has to read the matrix or WorldVersion of what it took
// to hear of the next move.
void Transform::TakeMoved(TransformWatcher w, std::vector<Transform*>& out) {
    const auto bit = static_cast<uint8_t>(1u << static_cast<int>(w));
    out.clear();
    out.swap(MovedList(static_cast<int>(w)));
    for (Transform* t : out) t->listedFor &= static_cast<uint8_t>(~bit);
}

// Takes only the local values: the copy starts without parent, children or watchers, and with a
// stale matrix.
Transform::Transform(const Transform& other)
    : Component(other), lPosition(other.lPosition), lRotation(other.lRotation), lScale(other.lScale) {}

std::unique_ptr<Component> Transform::Clone() const { return std::make_unique<Transform>(*this); }

void Transform::MarkDirty() {
    // Computing a child's matrix computes its parents' first, so below a stale transform
    // everything is stale already. Repeated setters between two reads cost one walk.
    if (worldDirty) return;
    worldDirty = true;
    // A clean matrix going stale is exactly when the world version will move on.
    if (const uint8_t unlisted = watchedBy & static_cast<uint8_t>(~listedFor)) {
        for (int w = 0; w < kWatchers; ++w)
            if (unlisted & (1u << w)) MovedList(w).push_back(this);
        listedFor |= unlisted;
    }
    for (auto* child : children) child->MarkDirty();
}

void Transform::SetLocalPosition(Vector3 p) {
    lPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion r) {
    lRotation = r.normalized();
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    lScale = s;
    MarkDirty();
}

void Transform::SetLocalPose(Vector3 p, Quaternion r) {
    lPosition = p;
    lRotation = r.normalized();
    MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (worldDirty) {
        const Matrix4x4 local = Matrix4x4::TRS(lPosition, lRotation, lScale);
        world = parentTransform ? parentTransform->localToWorldMatrix() * local : local;
        worldDirty = false;
        worldVersion = nextWorldVersion++;
    }
    return world;
}

uint64_t Transform::WorldVersion() const {
    localToWorldMatrix();
    return worldVersion;
}

Vector3 Transform::position() const { return localToWorldMatrix().GetPosition(); }

Quaternion Transform::rotation() const {
    Quaternion r = lRotation;
    for (Transform* p = parentTransform; p; p = p->parentTransform) r = p->lRotation * r;
    return r;
}

// Multiplies per axis and ignores rotations, so under a rotated, unevenly scaled parent it is
// approximate.
Vector3 Transform::lossyScale() const {
    Vector3 s = lScale;
    for (Transform* p = parentTransform; p; p = p->parentTransform) s = Vector3::Scale(p->lScale, s);
    return s;
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parentTransform ? parentTransform->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion r) {
    SetLocalRotation(parentTransform ? Quaternion::Inverse(parentTransform->rotation()) * r : r);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion r) {
    if (parentTransform)
        SetLocalPose(parentTransform->InverseTransformPoint(p), Quaternion::Inverse(parentTransform->rotation()) * r);
    else
        SetLocalPose(p, r);
}

// A Self delta is rotated but not scaled: under an unrotated parent of scale 2, moving by one unit
// covers one world unit and changes localPosition by 0.5.
void Transform::Translate(Vector3 delta, Space relativeTo) {
    if (relativeTo == Space::World)
        SetPosition(position() + delta);
    else
        SetPosition(position() + TransformDirection(delta));
}

void Transform::Rotate(Vector3 eulerDeg, Space relativeTo) {
    const Quaternion q = Quaternion::Euler(eulerDeg);
    if (relativeTo == Space::Self)
        SetLocalRotation(lRotation * q);
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float deg) {
    const Quaternion q = Quaternion::AngleAxis(deg, axis);
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    const Vector3 dir = target - position();
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parentTransform) t = t->parentTransform;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parentTransform)
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentTransform) return;
    // IsChildOf counts the transform itself, so this refuses self-parenting too. A cycle would
    // make the parent walks endless.
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("Cannot parent " + name() + " under its own descendant " + newParent->name());
        return;
    }
    SceneObject& self = sceneObject();
    const bool wasActive = self.activeInHierarchy();
    // Read before the links change, since these derive from the old parents.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    if (parentTransform) std::erase(parentTransform->children, this);
    parentTransform = newParent;
    Object::NoteHierarchyChange();
    if (newParent) {
        newParent->children.push_back(this);
        Scene* parentScene = newParent->sceneObject().scene();
        if (parentScene != self.scene()) detail::Core::SetSceneRecursive(self, parentScene);
    }
    worldDirty = false;  // force MarkDirty to walk the subtree
    MarkDirty();
    if (worldPositionStays) {
        if (newParent) {
            const Vector3 ps = newParent->lossyScale();
            auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
            // World scale 6 under a parent of scale 2 gives 3; a zero parent axis keeps the world
            // value. Writing lScale directly is enough because this matrix is already stale and
            // has not been read since.
            lScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
        } else {
            lScale = worldScale;
        }
        SetPositionAndRotation(worldPos, worldRot);
    }

    // Done last, when links and pose are final, and only if the effective active state flipped.
    const bool nowActive = self.activeInHierarchy();
    if (wasActive && !nowActive) detail::Core::DisableTree(self);
    if (!wasActive && nowActive) detail::Core::EnableTree(self);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children[static_cast<size_t>(index)];
}

// Takes the first living child matching each name and does not go back: with two children named A,
// "A/B" looks only in the first. An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto* child : current->children)
            if (child->sceneObject().IsAlive() && child->name() == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (!parentTransform) return 0;
    auto& siblings = parentTransform->children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parentTransform) return;
    auto& siblings = parentTransform->children;
    // Removed before clamping, so index counts places among the others: moving A to 2 in A, B, C
    // gives B, C, A. SetAsLastSibling passes the full count and relies on the clamp.
    std::erase(siblings, this);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    Object::NoteHierarchyChange();
}

void Transform::SetAsLastSibling() {
    if (parentTransform) SetSiblingIndex(static_cast<int>(parentTransform->children.size()));
}

void Transform::DetachChildren() {
    // SetParent erases from children, so the loop needs a copy.
    auto copy = children;
    for (auto* child : copy) child->SetParent(nullptr, true);
}

}  // namespace engine
