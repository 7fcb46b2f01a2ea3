#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/core/canvas_group.h"
#include "engine/ui/widgets/image.h"
#include "platform/util/tween/tween_alpha_jy.h"

namespace Tarkel::Jobyard::UI {

// A darkening layer behind a panel: while dark it catches every touch, so nothing behind the
// panel can be tapped.
class OverlayFadeController : public engine::Component {
    GB_COMPONENT(OverlayFadeController, engine::Component)
public:
    engine::Handle<TweenAlpha_JY> fadeTween;
    engine::Handle<engine::CanvasGroup> canvasGroup;
    engine::Handle<engine::Image> darkImage;
    GB_FIELDS(fadeTween, canvasGroup, darkImage)
    GB_METHODS(Darken, Undarken)

    void Darken();
    void Undarken();

private:
    void Set(bool dark);
};

// Lets a canvas group catch touches exactly while it can be seen (alpha above 0), checked every
// frame, so a faded-out panel never blocks what lies behind it.
class AlphaSetsInteractable : public engine::Component {
    GB_COMPONENT(AlphaSetsInteractable, engine::Component)
public:
    void OnEnable() override;
    void Update() override;

private:
    engine::Handle<engine::CanvasGroup> canvasGroup;
};

// Plays its fade forward to darken and in reverse to clear.
class JY_Darkener_Widget : public engine::Component {
    GB_COMPONENT(JY_Darkener_Widget, engine::Component)
public:
    engine::Handle<TweenAlpha_JY> tween;
    GB_FIELDS(tween)
    GB_METHODS(Darken, UnDarken)

    void Darken();
    void UnDarken();
};

}  // namespace Tarkel::Jobyard::UI
