#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

GB_ENUM(LightType, Directional, Point, Spot)
GB_ENUM(LightShadows, None, Hard, Soft)

// A light. Directional lights shine along the transform's +Z over the whole scene (the brightest
// one casts the shadow map); point and spot lights reach range metres, a spot light within a
// cone of spotAngle degrees around its +Z.
class Light : public Component {
    GB_COMPONENT(Light, Component)
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;
    // Full opening angle of a spot light's cone, degrees.
    float spotAngle = 30.0f;
    LightShadows shadows = LightShadows::None;
    // 0 leaves shadowed surfaces as lit, 1 leaves them to the ambient light alone.
    float shadowStrength = 1.0f;
    GB_FIELDS(type, color, intensity, range, spotAngle, shadows, shadowStrength)

    // Enabled lights on active objects, in the order they were enabled. Valid for the current frame.
    static const std::vector<Light*>& All();
    // The brightest enabled directional light, or nullptr: the one that lights the scene and
    // casts the shadow map. Valid for the current frame.
    static Light* Sun();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
