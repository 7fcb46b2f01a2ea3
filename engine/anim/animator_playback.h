#pragma once
// What an Animator is playing and how the clips are bound to its model, shared by the
// animator's parts (animator*.cpp). Private to engine/anim.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

struct Animator::Playback {
    struct Layer {
        int state = 0;
        double time = 0.0;
        // Events at exactly the entry time still fire on the next advance.
        bool entered = true;
        // Set by Play: the next advance holds the jumped-to time.
        bool jumped = false;
        int next = -1;
        double nextTime = 0.0;
        bool nextEntered = true;
        float fadeElapsed = 0.0f;
        float fadeDuration = 0.0f;
        float weight = 1.0f;
    };

    struct Binding {
        std::string path;
        AnimatedProperty property = AnimatedProperty::Position;
        std::string colorName;
        // The bone's Transform, or for colours the component that implements AnimatedColorTarget.
        ObjectId target;
        Vector4 rest;
        // Rotations: the last sample written and what the transform made of it.
        bool hasWritten = false;
        Quaternion lastSample;
        Quaternion lastStored;
    };

    struct PendingEvent {
        const AnimationEvent* event = nullptr;
    };

    std::shared_ptr<const AnimatorController> ctrl;
    std::string loadedName;
    bool loaded = false;
    std::vector<Layer> layers;
    std::vector<double> params;

    std::vector<Binding> bindings;
    // slots[clip][curve]: index into bindings, -1 for a curve whose bone is missing.
    std::vector<std::vector<int>> slots;
    bool bindingsDirty = true;

    std::vector<Vector4> accum, valueA, valueB;
    std::vector<uint8_t> hasA, hasB;
    std::vector<int> touched;
    std::vector<PendingEvent> pending;
    std::unordered_set<std::string> warned;
};

}  // namespace engine

namespace engine::detail::anim {

// Bound values are kept as Vector4 whatever the property.
inline Vector4 FromQuaternion(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion ToQuaternion(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
inline Vector4 FromVector3(Vector3 v) { return {v.x, v.y, v.z, 0}; }
inline Vector3 ToVector3(const Vector4& v) { return {v.x, v.y, v.z}; }
inline Vector4 FromColor(Color c) { return {c.r, c.g, c.b, c.a}; }
inline Color ToColor(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// Every layer back at its default state and weight, every parameter at its default, the bones
// to be bound again (animator_states.cpp).
void ResetPlayback(Animator::Playback& pb);

}  // namespace engine::detail::anim
