/*
 * Builds, converts, blends and compares rotations held as quaternions with the scalar part in w.
 * Angles enter and leave in degrees, while the trigonometry runs in radians. A quaternion and its
 * negative are the same rotation, which is why the blends and Angle look at the sign of the dot
 * product. RotateTowards measures with Angle and moves with Slerp, which falls back on Lerp for
 * nearly equal inputs.
 */
#include "engine/math/quaternion.h"

#include <cmath>

namespace engine {
namespace {

float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here.
    if (r < 0) r += 360.0f;
    // A tiny negative such as -1e-6 plus 360 rounds to 360 exactly, which has to read as 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

}  // namespace

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    const Vector3 n = axis.normalized();
    // Quaternions hold half the angle: 90 degrees about Y gives y = w = 0.7071.
    const float half = deg * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Z first, then X, then Y: q = qy * qx * qz.
    return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

Vector3 Quaternion::eulerAngles() const {
    // Rotation matrix of q = Ry * Rx * Rz; m12 = -sin(x).
    const Quaternion q = normalized();
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    // Rounding can push the value just past 1, where asin would return NaN.
    const float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // Both arguments of each atan2 carry a factor cos(x), which cancels but vanishes near 90
    // degrees; there the other branch takes over.
    if (std::fabs(sx) < 0.99999f) {
        ex = std::asin(sx);
        const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: fold the Z turn into Y.
        ex = sx > 0 ? Mathf::PI * 0.5f : -Mathf::PI * 0.5f;
        // With Z taken as 0, m00 is cos(y) and m20 is -sin(y).
        const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::normalized() const {
    const float m = std::sqrt(x * x + y * y + z * z + w * w);
    // Too short to have a direction; dividing would give NaN or huge values.
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-12f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    // up is parallel to forward and gives no sideways axis, so another reference is used, picked
    // by f.y so that it is not parallel as well.
    if (r.sqrMagnitude() < 1e-12f) r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::right(), f);
    r = r.normalized();
    const Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // s is four times the component found first. Each branch picks one that is well away from
    // zero, because the others are divided by s. For the identity the trace is 3, s is 4 and w is
    // 1.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        // A half turn about Y ends here: m11 is 1, the other two are -1, so s is 4 and y is 1.
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.normalized(), b = to.normalized();
    const float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    // Opposite directions have a zero cross product, so any perpendicular axis will do: one from
    // X, or from Y when a lies along X.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross({1, 0, 0}, a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross({0, 1, 0}, a);
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    // Normalizing (cross, 1 + dot) halves the angle without trigonometry. At 90 degrees both parts
    // have length 1 and become 0.7071.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    // Negating b keeps its rotation but makes the blend take the shorter way.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near 1 the sine below approaches zero, and dividing by it would lose precision.
    if (d > 0.9995f) return Lerp(a, b, t);
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value makes q and -q equal, so the result is at most 180 degrees; fmin keeps
    // rounding out of acos.
    const float d = std::fmin(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Angle returns exactly 0 for nearly equal rotations, which would otherwise be a division by
    // zero.
    if (angle == 0.0f) return to;
    // With 40 degrees to go and 10 allowed, t is 0.25; the cap at 1 prevents overshooting.
    return Slerp(from, to, std::fmin(1.0f, maxDegrees / angle));
}

}  // namespace engine
