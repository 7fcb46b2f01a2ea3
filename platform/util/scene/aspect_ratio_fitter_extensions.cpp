/*
 * Sets the fitter's aspect mode once, in Awake, from the screen size at that moment; later size
 * changes are not followed here.
 */
#include "platform/util/scene/aspect_ratio_fitter_extensions.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(AspectRatioFitterExtensions);

engine::AspectMode AspectRatioFitterExtensions::ModeFor(int screenWidth, int screenHeight) {
    // A height of 0 gives ratio 0 instead of a division by zero. 1920 by 1080 is about 1.78 and
    // envelops; 2400 by 1080 is about 2.22 and fits.
    const float ratio = screenHeight > 0 ? static_cast<float>(screenWidth) / static_cast<float>(screenHeight) : 0.0f;
    return ratio >= 1.8f ? engine::AspectMode::FitInParent : engine::AspectMode::EnvelopeParent;
}

void AspectRatioFitterExtensions::Awake() {
    fitter = GetComponent<engine::AspectRatioFitter>();
    if (engine::AspectRatioFitter* f = fitter.Get())
        f->SetAspectMode(ModeFor(engine::Screen::width, engine::Screen::height));
}

}  // namespace Tarkel::Jobyard
