/*
 * Builds changed copies of a 3-vector, offsets it along the axes of a rotated frame, and picks two
 * of its components as a 2-vector; the arguments are taken by value and stay unaltered.
 */
#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace Tarkel::Jobyard {

// Shorthands on a float 3-vector; the MakeV2 names follow the same rule as IVector3Extensions.
struct Vector3Extensions {
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;
    using Quaternion = engine::Quaternion;

    static Vector3 WithX(Vector3 v, float x) { return {x, v.y, v.z}; }
    static Vector3 WithY(Vector3 v, float y) { return {v.x, y, v.z}; }
    static Vector3 WithZ(Vector3 v, float z) { return {v.x, v.y, z}; }
    static Vector3 AdjustX(Vector3 v, float x) { return {v.x + x, v.y, v.z}; }
    static Vector3 AdjustY(Vector3 v, float y) { return {v.x, v.y + y, v.z}; }
    static Vector3 AdjustZ(Vector3 v, float z) { return {v.x, v.y, v.z + z}; }

    // v + adjustBy turned by the rotation relativeTo (an offset in someone else's frame).
    static Vector3 AdjustRelative(Vector3 v, Vector3 adjustBy, Quaternion relativeTo) {
        // Only the offset is turned, not v. With a half turn about y, an offset of (1, 0, 0)
        // lowers v.x by 1.
        return v + relativeTo * adjustBy;
    }
    // The three single-axis forms place the amount on one axis of the rotated frame, so more than
    // one component of the result may change.
    static Vector3 AdjustXRelative(Vector3 v, float adjustBy, Quaternion relativeTo) {
        return AdjustRelative(v, {adjustBy, 0, 0}, relativeTo);
    }
    static Vector3 AdjustYRelative(Vector3 v, float adjustBy, Quaternion relativeTo) {
        return AdjustRelative(v, {0, adjustBy, 0}, relativeTo);
    }
    static Vector3 AdjustZRelative(Vector3 v, float adjustBy, Quaternion relativeTo) {
        return AdjustRelative(v, {0, 0, adjustBy}, relativeTo);
    }

    // The two letters name the sources of the result's x and y in that order, and one may repeat:
    // (1, 2, 3) through MakeV2ZX gives (3, 1).
    static Vector2 MakeV2XX(Vector3 v) { return {v.x, v.x}; }
    static Vector2 MakeV2XY(Vector3 v) { return {v.x, v.y}; }
    static Vector2 MakeV2XZ(Vector3 v) { return {v.x, v.z}; }
    static Vector2 MakeV2YX(Vector3 v) { return {v.y, v.x}; }
    static Vector2 MakeV2YY(Vector3 v) { return {v.y, v.y}; }
    static Vector2 MakeV2YZ(Vector3 v) { return {v.y, v.z}; }
    static Vector2 MakeV2ZX(Vector3 v) { return {v.z, v.x}; }
    static Vector2 MakeV2ZY(Vector3 v) { return {v.z, v.y}; }
    static Vector2 MakeV2ZZ(Vector3 v) { return {v.z, v.z}; }
};

}  // namespace Tarkel::Jobyard
