/*
 * Draws one material name on Awake and sets it as the skin's shared material.
 */
#include "game/minigames/arcade/balloon_paint.h"

#include "engine/base/random.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace game {

GB_REGISTER_COMPONENT(BalloonPaint);

void BalloonPaint::Awake() {
    // Without this return the draw below would index an empty list.
    if (materials.empty()) return;
    engine::MeshRenderer* renderer = skin.Get();
    if (!renderer) return;
    const std::string& name =
        materials[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(materials.size())))];
    renderer->SetSharedMaterial(engine::MaterialLibrary::Get(name));
}

}  // namespace game
