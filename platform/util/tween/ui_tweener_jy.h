#pragma once
#include <string_view>

#include "engine/ui/tween/tweener.h"
#include "platform/util/tween/animation_or_tween_jy.h"

namespace Tarkel::Jobyard {

// The platform's tween base, played by its account widgets, web view panel and widget
// extensions. It runs the engine's tween machinery (factor, delay, styles, easing, Begin,
// finished notification); the concrete tweens add their value.
class UITweener_JY : public engine::Tweener {
public:
    using Super = engine::Tweener;
    using Self = UITweener_JY;
    static constexpr std::string_view StaticTypeName = "UITweener_JY";
    std::string_view TypeName() const override { return StaticTypeName; }

    // The platform tween whose finished notification is being delivered, or nullptr.
    static UITweener_JY* current();
    AnimationOrTween_JY::Direction direction() {
        return Tweener::direction() < 0 ? AnimationOrTween_JY::Direction::Reverse
                                        : AnimationOrTween_JY::Direction::Forward;
    }
};

}  // namespace Tarkel::Jobyard
