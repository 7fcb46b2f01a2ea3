#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"

namespace game {

// Gives a balloon one of a few colours when it is made, drawn from the game's random source,
// so a wave of target balloons is a bunch of many colours.
class BalloonPaint : public engine::Component {
    GB_COMPONENT(BalloonPaint, engine::Component)
public:
    // The balloon's skin.
    engine::Handle<engine::MeshRenderer> skin;
    // Material names to choose from.
    std::vector<std::string> materials;
    GB_FIELDS(skin, materials)

    void Awake() override;
};

}  // namespace game
