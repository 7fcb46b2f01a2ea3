/*
 * Ties each clip curve to a bone or colour component of the model and writes blended values back
 * to it. Bind builds one table for all clips: curves with equal path, property and colour name
 * share a slot, so clips that drive the same property meet in one entry. Targets are held as ids
 * and resolved at each read or write, so an id that no longer resolves is skipped. A rebuild
 * compares the new table with the old one, keeps rest values already known and puts back
 * properties that are no longer driven.
 */
#include "engine/anim/animator_bindings.h"

#include <unordered_map>
#include <vector>

#include "engine/anim/animated_color_target.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine::detail::anim {
namespace {

// The first live component that implements AnimatedColorTarget wins; later ones on the same object
// are not looked at.
AnimatedColorTarget* ColorTargetOn(SceneObject& object) {
    for (auto& c : object.Components())
        if (c->IsAlive())
            if (auto* target = dynamic_cast<AnimatedColorTarget*>(c.get())) return target;
    return nullptr;
}

// The control character ends the path and the property takes one character, so the three parts
// cannot run together. Euler and quaternion curves both carry AnimatedProperty::Rotation and
// therefore get the same key.
std::string BindingKey(const std::string& path, AnimatedProperty p, const std::string& colorName) {
    std::string key = path;
    key += '\x1f';
    key += static_cast<char>('0' + static_cast<int>(p));
    key += colorName;
    return key;
}

// False means nothing could be read; Bind then clears the target, and the curve gets no slot.
bool ReadCurrent(const Animator::Playback::Binding& b, Vector4& out) {
    Object* o = Object::Resolve(b.target);
    if (!o) return false;
    if (b.property == AnimatedProperty::Color) {
        auto* target = dynamic_cast<AnimatedColorTarget*>(static_cast<Component*>(o));
        if (!target) return false;
        out = FromColor(target->GetAnimatedColor(b.colorName));
        return true;
    }
    // Bind stores a Transform's id for every property except Color, which is what makes this
    // static_cast valid.
    auto* t = static_cast<Transform*>(o);
    switch (b.property) {
        case AnimatedProperty::Position:
            out = FromVector3(t->localPosition());
            break;
        case AnimatedProperty::Rotation:
            out = FromQuaternion(t->localRotation());
            break;
        case AnimatedProperty::Scale:
            out = FromVector3(t->localScale());
            break;
        case AnimatedProperty::Active:
            out = {t->sceneObject().activeSelf() ? 1.0f : 0.0f, 0, 0, 0};
            break;
        case AnimatedProperty::Color:
            break;
    }
    return true;
}

}  // namespace

void Write(Animator::Playback::Binding& b, const Vector4& v) {
    Object* o = Object::Resolve(b.target);
    if (!o) return;
    if (b.property == AnimatedProperty::Color) {
        if (auto* target = dynamic_cast<AnimatedColorTarget*>(static_cast<Component*>(o)))
            target->SetAnimatedColor(b.colorName, ToColor(v));
        return;
    }
    auto* t = static_cast<Transform*>(o);
    switch (b.property) {
        case AnimatedProperty::Position:
            if (t->localPosition() != ToVector3(v)) t->SetLocalPosition(ToVector3(v));
            break;
        case AnimatedProperty::Rotation: {
            // The transform stores rotations renormalized, so the sample cannot be compared with
            // what it holds; compare with what the last write left there instead.
            const Quaternion q = ToQuaternion(v);
            // Skips only if the sample is unchanged and the bone still holds what was stored. If
            // other code turned the bone meanwhile, the rotation is written again.
            if (b.hasWritten && q == b.lastSample && t->localRotation() == b.lastStored) break;
            t->SetLocalRotation(q);
            b.lastSample = q;
            b.lastStored = t->localRotation();
            b.hasWritten = true;
            break;
        }
        case AnimatedProperty::Scale:
            if (t->localScale() != ToVector3(v)) t->SetLocalScale(ToVector3(v));
            break;
        case AnimatedProperty::Active: {
            // Layer blending can leave a fraction between off and on: 0.4 switches the object off,
            // 0.5 switches it on.
            const bool active = v.x >= 0.5f;
            if (t->sceneObject().activeSelf() != active) t->sceneObject().SetActive(active);
            break;
        }
        case AnimatedProperty::Color:
            break;
    }
}

// Requires pb.ctrl to be set. Afterwards pb.slots[clip][curve] holds an index into pb.bindings, or
// -1 for a curve that drives nothing.
void Bind(Animator& self, Animator::Playback& pb,
          const std::function<void(const std::string&, const std::string&)>& warn) {
    using Binding = Animator::Playback::Binding;
    std::vector<Binding> old = std::move(pb.bindings);
    std::unordered_map<std::string, size_t> oldIndex;
    for (size_t i = 0; i < old.size(); ++i) oldIndex[BindingKey(old[i].path, old[i].property, old[i].colorName)] = i;
    std::vector<bool> oldKept(old.size(), false);

    pb.bindings.clear();
    pb.slots.clear();
    std::unordered_map<std::string, int> index;
    const AnimatorController& c = *pb.ctrl;
    for (const AnimationClip& clip : c.clips) {
        std::vector<int>& clipSlots = pb.slots.emplace_back();
        for (const AnimationCurve& curve : clip.curves) {
            const std::string key = BindingKey(curve.path, curve.property, curve.colorName);
            // If clips 0 and 1 both move "Arm", the second curve reuses the first one's slot
            // instead of adding a binding.
            if (auto it = index.find(key); it != index.end()) {
                clipSlots.push_back(it->second);
                continue;
            }
            Binding b{.path = curve.path, .property = curve.property, .colorName = curve.colorName};
            Transform* bone = self.transform().Find(curve.path);
            if (!bone) {
                warn("bone " + curve.path, "no bone \"" + curve.path + "\" for clip " + clip.name);
            } else if (curve.property == AnimatedProperty::Color) {
                if (AnimatedColorTarget* target = ColorTargetOn(bone->sceneObject()))
                    b.target = dynamic_cast<Component*>(target)->GetId();
                else
                    warn("color " + curve.path,
                         "bone \"" + curve.path + "\" has no component that takes animated colours");
            } else {
                b.target = bone->GetId();
            }
            // A curve without a target still pushes -1, so clipSlots stays parallel to
            // clip.curves.
            int slot = -1;
            if (b.target) {
                auto it = oldIndex.find(key);
                // A property bound before keeps its first rest value, so a new controller does
                // not mistake the old one's pose for the model's rest pose.
                if (it != oldIndex.end() && old[it->second].target == b.target) {
                    b.rest = old[it->second].rest;
                    oldKept[it->second] = true;
                } else if (!ReadCurrent(b, b.rest)) {
                    b.target = {};
                }
            }
            if (b.target) {
                slot = static_cast<int>(pb.bindings.size());
                pb.bindings.push_back(std::move(b));
                index[key] = slot;
            }
            clipSlots.push_back(slot);
        }
    }
    // What the previous controller animated and this one does not goes back to rest.
    for (size_t i = 0; i < old.size(); ++i)
        if (!oldKept[i]) Write(old[i], old[i].rest);

    // These arrays are indexed by slot, so they must be resized together whenever the table
    // changes.
    const size_t n = pb.bindings.size();
    pb.accum.assign(n, {});
    pb.valueA.assign(n, {});
    pb.valueB.assign(n, {});
    pb.hasA.assign(n, 0);
    pb.hasB.assign(n, 0);
    pb.touched.clear();
    pb.touched.reserve(n);
    pb.bindingsDirty = false;
}

}  // namespace engine::detail::anim

namespace engine {

// Only marks the table; the next evaluation or OnEnable rebuilds it, and targets found again keep
// their rest values.
void Animator::Rebind() { playback->bindingsDirty = true; }

}  // namespace engine
