/*
 * Records each request in showing before playing the tween, so without a tween only the flag
 * changes.
 */
#include "platform/ui/simple_panel.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace Tarkel::Jobyard::UI {

GB_REGISTER_COMPONENT(SimplePanel);

UITweener_JY* SimplePanel::FindTween() {
    // The search repeats while nothing is found, so a tween added after OnEnable is still picked
    // up.
    if (!showTween) showTween = GetComponent<UITweener_JY>();
    return showTween.Get();
}

void SimplePanel::Show() {
    showing = true;
    if (UITweener_JY* tween = FindTween()) tween->Play(true);
}

void SimplePanel::Hide() {
    showing = false;
    if (UITweener_JY* tween = FindTween()) tween->Play(false);
}

void SimplePanel::Toggle() {
    showing = !showing;
    if (UITweener_JY* tween = FindTween()) tween->Toggle();
}

}  // namespace Tarkel::Jobyard::UI
