#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/widgets/aspect_ratio_fitter.h"

namespace Tarkel::Jobyard {

// On creation makes its aspect-ratio fitter fit inside the parent on wide screens (width ÷
// height of at least 1.8) and cover the parent on narrower ones.
class AspectRatioFitterExtensions : public engine::Component {
    GB_COMPONENT(AspectRatioFitterExtensions, engine::Component)
public:
    engine::Handle<engine::AspectRatioFitter> fitter;

    void Awake() override;

    static engine::AspectMode ModeFor(int screenWidth, int screenHeight);
};

}  // namespace Tarkel::Jobyard
