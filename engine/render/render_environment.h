#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

// The scene-wide look: ambient light, the sky gradient cameras clear to, and distance fog.
struct EnvironmentSettings {
    Color ambientLight = Color::Hex(0x6E7480);
    Color skyTopColor = Color::Hex(0x3F78C8);
    Color skyHorizonColor = Color::Hex(0xC6DDF0);
    Color skyGroundColor = Color::Hex(0x8C8477);
    bool fog = true;
    Color fogColor = Color::Hex(0xC6DDF0);
    // Linear fog from the start distance (none) to the end distance (only fog), metres.
    float fogStartDistance = 40.0f;
    float fogEndDistance = 250.0f;
};

// Put one in a scene to set its environment; scenes without one use the defaults above.
class RenderEnvironment : public Component {
    GB_COMPONENT(RenderEnvironment, Component)
public:
    Color ambientLight = EnvironmentSettings{}.ambientLight;
    Color skyTopColor = EnvironmentSettings{}.skyTopColor;
    Color skyHorizonColor = EnvironmentSettings{}.skyHorizonColor;
    Color skyGroundColor = EnvironmentSettings{}.skyGroundColor;
    bool fog = EnvironmentSettings{}.fog;
    Color fogColor = EnvironmentSettings{}.fogColor;
    float fogStartDistance = EnvironmentSettings{}.fogStartDistance;
    float fogEndDistance = EnvironmentSettings{}.fogEndDistance;
    GB_FIELDS(ambientLight, skyTopColor, skyHorizonColor, skyGroundColor, fog, fogColor, fogStartDistance,
              fogEndDistance)

    EnvironmentSettings Settings() const;
    // The settings of the first enabled RenderEnvironment on an active object, else the defaults.
    static EnvironmentSettings Current();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
