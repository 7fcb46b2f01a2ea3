/*
 * Writes one alpha test into both input flags of the canvas group every frame, replacing values
 * set elsewhere.
 */
#include "platform/util/scene/disable_while_invisible.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(DisableWhileInvisible);

void DisableWhileInvisible::Start() { mCanvas = GetComponent<engine::CanvasGroup>(); }

void DisableWhileInvisible::Update() {
    engine::CanvasGroup* group = mCanvas.Get();
    if (!group) return;
    // The cutoff itself counts as visible: with alphaCutoff 0.5, an alpha of 0.5 passes.
    const bool visible = group->alpha >= alphaCutoff;
    group->interactable = visible;
    group->blocksRaycasts = visible;
}

}  // namespace Tarkel::Jobyard
