#pragma once
#include "engine/ui/tween/tweener.h"

namespace game {

// The two ways the menus play a panel's tween: forward from its beginning (show) and in reverse
// from its end (hide). A missing tween does nothing.
inline void PlayForwardFromBeginning(engine::Tweener* tween) {
    if (!tween) return;
    tween->SetForward();
    tween->ResetToBeginning();
    tween->PlayForward();
}

inline void PlayReverseFromEnd(engine::Tweener* tween) {
    if (!tween) return;
    tween->SetReverse();
    tween->ResetToBeginning();
    tween->PlayReverse();
}

}  // namespace game
