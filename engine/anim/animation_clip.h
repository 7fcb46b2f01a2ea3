#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

// What a curve drives on its bone.
enum class AnimatedProperty {
    Position,  // local position, xyz
    Rotation,  // local rotation; keys are Euler degrees (xyz) or a quaternion (xyzw)
    Scale,     // local scale, xyz
    Active,    // the bone object's active flag; x is 0 or 1
    Color,     // a material colour through AnimatedColorTarget, rgba
};

enum class CurveInterpolation {
    Linear,  // straight between keys (per Euler angle for Euler rotations, slerp for quaternions)
    Step,    // holds each key until the next one
    Smooth,  // eases out of and into each key
};

// One keyframed property of one bone. Keys are sorted by time.
struct AnimationCurve {
    // Path of the bone under the animator's object ("Bone_Twist/Bone_Boom"); empty for the object itself.
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    // Rotation curves only: true when the keys are Euler degrees, false for quaternions.
    bool euler = true;
    // Colour curves only: which colour of the target ("" for its main colour).
    std::string colorName;
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    // Seconds from the clip's start, ascending.
    std::vector<float> times;
    std::vector<Vector4> values;

    // The value at a time in seconds; holds the first and last keys outside them. Euler
    // rotations come back as degrees, quaternions normalized.
    Vector4 Sample(float seconds) const;
};

// A method called by name on the animator's object when the clip passes a time.
struct AnimationEvent {
    // Fraction of the clip, 0..1.
    float normalizedTime = 0;
    std::string function;
    MessageArg argument;
};

// Keyframed bone poses of one motion.
struct AnimationClip {
    std::string name;
    // Seconds; always above zero.
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimationCurve> curves;
    // Sorted by normalizedTime.
    std::vector<AnimationEvent> events;
};

}  // namespace engine
