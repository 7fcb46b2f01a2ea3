#pragma once
#include <string_view>

#include "engine/math/vector.h"

namespace engine {

// A component whose material colours an animation clip may drive (a mesh renderer, an image).
// The animator finds it on the bone's object when it binds its clips.
class AnimatedColorTarget {
public:
    virtual ~AnimatedColorTarget() = default;
    // colorName "" is the main colour; others are named by the target ("emission", "tint").
    virtual Color GetAnimatedColor(std::string_view colorName) const = 0;
    virtual void SetAnimatedColor(std::string_view colorName, Color value) = 0;
};

}  // namespace engine
