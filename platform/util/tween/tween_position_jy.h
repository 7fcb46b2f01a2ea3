#pragma once
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/core/transient.h"
#include "platform/util/tween/ui_tweener_jy.h"

namespace Tarkel::Jobyard {

// Moves its object: a UI element's anchored position (x, y) or a plain object's local
// position; with worldSpace, the world position of either.
class TweenPosition_JY : public UITweener_JY {
    GB_COMPONENT(TweenPosition_JY, UITweener_JY)
public:
    engine::Vector3 from;
    engine::Vector3 to;
    // Axes whose from equals their to are left wherever they are.
    bool ignoreEqualFields = false;
    bool worldSpace = false;
    GB_FIELDS(from, to, ignoreEqualFields, worldSpace)
    GB_METHODS(SetCurrentValueToStart, SetCurrentValueToEnd)

    engine::Vector3 value();
    engine::Vector3 position() { return value(); }
    void SetValue(engine::Vector3 v);
    void SetPosition(engine::Vector3 v) { SetValue(v); }

    void OnUpdate(float factor, bool isFinished) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void SetCurrentValueToStart() { SetValue(from); }
    void SetCurrentValueToEnd() { SetValue(to); }

    // Moves go from where it is to pos; with duration ≤ 0 it jumps there.
    static TweenPosition_JY* Begin(engine::SceneObject* go, float duration, engine::Vector3 pos);
    // The same in world space (or not), set before the current position is read.
    static TweenPosition_JY* Begin(engine::SceneObject* go, float duration, engine::Vector3 pos, bool worldSpace);

    void Awake() override;

private:
    void Cache();
    engine::Transient<bool> mCached{false};
    engine::Transient<engine::Handle<engine::Transform>> mTrans;
    engine::Transient<engine::Handle<engine::RectTransform>> mRect;
};

}  // namespace Tarkel::Jobyard
