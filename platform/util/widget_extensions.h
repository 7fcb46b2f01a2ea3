#pragma once

#include "platform/util/tween/ui_tweener_jy.h"

namespace Tarkel::Jobyard {

// Shorthands on a platform tween: play or hold it from one end.
struct WidgetExtensions {
    // Disables the tween; it keeps its factor.
    static void Pause(UITweener_JY& t) { t.SetEnabled(false); }
    // Forward from factor 0.
    static void PlayForward_FromBeginning(UITweener_JY& t) {
        t.SetForward();
        t.ResetToBeginning();
        t.Play(true);
    }
    static void PauseForward_FromBeginning(UITweener_JY& t) {
        t.SetForward();
        t.ResetToBeginning();
        t.SetEnabled(false);
    }
    // In reverse from factor 1.
    static void PlayReverse_FromBeginning(UITweener_JY& t) {
        t.SetReverse();
        t.ResetToBeginning();
        t.Play(false);
    }
    static void PauseReverse_FromBeginning(UITweener_JY& t) {
        t.SetReverse();
        t.ResetToBeginning();
        t.SetEnabled(false);
    }
};

}  // namespace Tarkel::Jobyard
