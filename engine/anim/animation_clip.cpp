/*
 * Evaluates a curve at one time: outside the keys it holds the end values, otherwise it finds the
 * segment around the time and holds, eases or blends its two keys.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

#include "engine/math/quaternion.h"

namespace engine {
namespace {

Vector4 LerpValue(const Vector4& a, const Vector4& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

Vector4 FromQuaternion(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace

Vector4 AnimationCurve::Sample(float seconds) const {
    if (times.empty()) return {};
    const bool quaternion = property == AnimatedProperty::Rotation && !euler;
    // Held and stepped keys never reach Slerp, so stored quaternions are normalized here.
    auto finish = [&](const Vector4& v) {
        return quaternion ? FromQuaternion(Quaternion(v.x, v.y, v.z, v.w).normalized()) : v;
    };
    if (seconds <= times.front()) return finish(values.front());
    if (seconds >= times.back()) return finish(values.back());
    // First key after the time; the one before it starts the segment.
    const size_t next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), seconds) - times.begin());
    // The end checks above keep next at 1 or more. With keys at 0, 1, 1 and 2 s, time 1 gives next
    // 3 and prev 2, so the later duplicate wins.
    const size_t prev = next - 1;
    const float span = times[next] - times[prev];
    float t = span > 0.0f ? (seconds - times[prev]) / span : 1.0f;
    // The active flag never blends: it switches at its keys.
    if (interpolation == CurveInterpolation::Step || property == AnimatedProperty::Active) return finish(values[prev]);
    // Flattens the slope at both keys: t = 0.25 becomes 0.0625 * 2.5 = 0.156.
    if (interpolation == CurveInterpolation::Smooth) t = t * t * (3.0f - 2.0f * t);
    if (quaternion) {
        const Vector4& a = values[prev];
        const Vector4& b = values[next];
        return FromQuaternion(Quaternion::Slerp(Quaternion(a.x, a.y, a.z, a.w), Quaternion(b.x, b.y, b.z, b.w), t));
    }
    return LerpValue(values[prev], values[next], t);
}

}  // namespace engine
