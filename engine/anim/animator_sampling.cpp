// Sampling the clips of the playing states and blending them, layer over layer, into the pose
// the bones are given.
#include <algorithm>
#include <cmath>

#include "engine/anim/animator_bindings.h"
#include "engine/anim/animator_evaluator.h"

namespace engine::detail::anim {
namespace {

Vector4 Blend(AnimatedProperty property, const Vector4& a, const Vector4& b, float t) {
    // The ends return an input untouched, so a full weight or a finished fade adds no rounding.
    if (t >= 1.0f) return b;
    if (t <= 0.0f) return a;
    switch (property) {
        case AnimatedProperty::Rotation:
            return FromQuaternion(Quaternion::Slerp(ToQuaternion(a), ToQuaternion(b), t));
        case AnimatedProperty::Active:
            // On and off have no value in between, so the switch comes at the halfway point, with
            // exactly 0.5 already taking b.
            return t >= 0.5f ? b : a;
        default:
            return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
}

double StateSeconds(const AnimatorState& state, double normalized, float length) {
    // Subtracting the floor also wraps times that run backwards: -0.25 becomes 0.75, or 1.5
    // seconds of a 2 second clip. At exactly 1.0 a looping state samples its start, while any
    // other state holds its end.
    const double n = state.loop ? normalized - std::floor(normalized) : std::clamp(normalized, 0.0, 1.0);
    return n * length;
}

Vector4 SampleCurve(const AnimationCurve& curve, float seconds) {
    Vector4 v = curve.Sample(seconds);
    // Converted before any blending, because Blend reads rotation values as quaternions.
    if (curve.property == AnimatedProperty::Rotation && curve.euler)
        return FromQuaternion(Quaternion::Euler(v.x, v.y, v.z));
    return v;
}

}  // namespace

void Evaluator::SampleState(const AnimatorLayer& layer, int stateIndex, double time, std::vector<Vector4>& values,
                            std::vector<uint8_t>& has) {
    const AnimatorState& s = layer.states[static_cast<size_t>(stateIndex)];
    // Touches nothing, so what the layers below produced shows through.
    if (s.clip < 0) return;
    const AnimationClip& clip = c.clips[static_cast<size_t>(s.clip)];
    const std::vector<int>& slots = pb.slots[static_cast<size_t>(s.clip)];
    const float seconds = static_cast<float>(StateSeconds(s, time, clip.length));
    for (size_t k = 0; k < clip.curves.size(); ++k) {
        const int b = slots[k];
        if (b < 0) continue;
        values[static_cast<size_t>(b)] = SampleCurve(clip.curves[k], seconds);
        if (!has[static_cast<size_t>(b)]) {
            has[static_cast<size_t>(b)] = 1;
            pb.touched.push_back(b);
        }
    }
}

void Evaluator::Pose() {
    // Starting from rest on each call keeps the last frame's pose out of this one and returns
    // properties that no clip drives to their rest value.
    for (size_t b = 0; b < pb.bindings.size(); ++b) pb.accum[b] = pb.bindings[b].rest;
    for (size_t i = 0; i < pb.layers.size(); ++i) {
        const AnimatorLayer& layer = c.layers[i];
        const Animator::Playback::Layer& L = pb.layers[i];
        if (L.weight <= 0.0f) continue;
        pb.touched.clear();
        SampleState(layer, L.state, L.time, pb.valueA, pb.hasA);
        const float fade =
            L.next >= 0 && L.fadeDuration > 0.0f ? std::clamp(L.fadeElapsed / L.fadeDuration, 0.0f, 1.0f) : 0.0f;
        if (L.next >= 0) SampleState(layer, L.next, L.nextTime, pb.valueB, pb.hasB);
        for (int bi : pb.touched) {
            const size_t b = static_cast<size_t>(bi);
            const AnimatedProperty p = pb.bindings[b].property;
            // A state that does not animate the property stands in with the result of the layers
            // below. With 2 from below, no value in A, 6 in B, a fade of 0.25 and a weight of 0.5,
            // pose goes from 2 to 3 and the result is 2.5.
            Vector4 pose = pb.hasA[b] ? pb.valueA[b] : pb.accum[b];
            if (L.next >= 0) pose = Blend(p, pose, pb.hasB[b] ? pb.valueB[b] : pb.accum[b], fade);
            pb.accum[b] = Blend(p, pb.accum[b], pose, L.weight);
            // Clears the flags for the next layer. A binding animated by both states is listed
            // twice in touched; its second visit finds both flags at 0 and blends accum with
            // itself, so the layer is not applied twice.
            pb.hasA[b] = 0;
            pb.hasB[b] = 0;
        }
    }
    for (size_t b = 0; b < pb.bindings.size(); ++b) Write(pb.bindings[b], pb.accum[b]);
}

}  // namespace engine::detail::anim
