/*
 * Narrows the engine's current tween to this base, or gives nullptr.
 */
#include "platform/util/tween/ui_tweener_jy.h"

namespace Tarkel::Jobyard {

UITweener_JY* UITweener_JY::current() { return dynamic_cast<UITweener_JY*>(engine::Tweener::current()); }

}  // namespace Tarkel::Jobyard
