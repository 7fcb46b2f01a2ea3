#pragma once
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/events/ui_event.h"
#include "engine/ui/tween/tween_curve.h"

namespace engine {

GB_ENUM(TweenMethod, Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut)
GB_ENUM(TweenStyle, Once, Loop, PingPong)

// The tween machinery: a factor runs from 0 to 1 (or back) over duration seconds after an
// optional delay, is eased and handed to the concrete tween's OnUpdate, which moves one
// property. Once tweens disable themselves at either end and send their finished
// notification; Loop and PingPong tweens run until disabled. A tween is idle while disabled;
// Play, Toggle and Begin enable it.
class Tweener : public Component {
public:
    using Super = Component;
    using Self = Tweener;
    static constexpr std::string_view StaticTypeName = "Tweener";
    std::string_view TypeName() const override { return StaticTypeName; }

    using Method = TweenMethod;
    using Style = TweenStyle;

    Method method = Method::Linear;
    Style style = Style::Once;
    // Applied after the easing; the default maps every value to itself.
    TweenCurve animationCurve = TweenCurve::Linear();
    // Run on real time (default), so tweens move while the game is paused.
    bool ignoreTimeScale = true;
    // Seconds to wait after the tween starts.
    float delay = 0.0f;
    // Seconds of one pass.
    float duration = 1.0f;
    bool steeperCurves = false;
    // Begin only reuses tweens of group 0.
    int tweenGroup = 0;
    // Receives the method named callWhenFinished when a Once tween finishes; the receiver
    // reads the finishing tween from current().
    Handle<SceneObject> eventReceiver;
    std::string callWhenFinished;
    // Run when a Once tween finishes, before the named call.
    UIEvent<> onFinished;
    GB_FIELDS(method, style, animationCurve, ignoreTimeScale, delay, duration, steeperCurves, tweenGroup, eventReceiver,
              callWhenFinished, onFinished)
    GB_METHODS(PlayForward, PlayReverse, ResetToBeginning, Toggle, SetStartToCurrentValue, SetEndToCurrentValue)

    // The tween whose finished notification is being delivered, or nullptr.
    static Tweener* current() { return currentSlot.Get(); }

    // Factor change per second; its sign is the direction. Recomputed when duration changed.
    float amountPerDelta();
    float tweenFactor() const { return mFactor; }
    // Clamped to 0..1.
    void SetTweenFactor(float factor);
    // -1 playing in reverse, else 1.
    int direction() { return amountPerDelta() < 0 ? -1 : 1; }
    bool started() const { return mStarted; }
    // Time (of the tween's clock) at which it begins to move.
    float startTime() const { return mStartTime; }

    // Eases factor (clamped to 0..1) and applies it.
    void Sample(float factor, bool isFinished);
    void Play() { Play(true); }
    // Sets the direction, enables the tween and runs one update at once.
    void Play(bool forward);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    // Back to the start of the current direction (factor 0 forward, 1 in reverse), applied.
    void ResetToBeginning();
    void SetForward() { SetDirection(true); }
    void SetReverse() { SetDirection(false); }
    void SetDirection(bool forward);
    // Reverses a tween that has moved, else plays it forward; enables it.
    void Toggle();

    // Applies an eased factor to the property.
    virtual void OnUpdate(float factor, bool isFinished) = 0;
    virtual void SetStartToCurrentValue() {}
    virtual void SetEndToCurrentValue() {}

    void Start() override { Update(); }
    void Update() override;
    void OnDisable() override { mStarted = false; }

    // Reuses the first T on go (of group 0 if the first belongs to another group) or adds one,
    // and restarts it forward over duration seconds as a Once tween with the straight curve and
    // no finished receiver; method, delay and ignoreTimeScale keep their values. nullptr when go
    // is gone.
    template <class T>
    static T* Begin(SceneObject* go, float duration);

    // The easing of the tweens, exposed for tests and for tweens that ease other things.
    static float Ease(Method method, bool steeperCurves, float v);
    static float Bounce(float x);

protected:
    bool mStarted = false;
    float mStartTime = 0.0f;
    float mDuration = 0.0f;
    float mAmountPerDelta = 1000.0f;
    float mFactor = 0.0f;

private:
    void NotifyFinished();
    static inline Handle<Tweener> currentSlot;
};

template <class T>
T* Tweener::Begin(SceneObject* go, float duration) {
    if (!go || !go->IsAlive()) return nullptr;
    T* comp = go->GetComponent<T>();
    if (comp && comp->tweenGroup != 0) {
        comp = nullptr;
        for (T* candidate : go->GetComponents<T>())
            if (candidate->tweenGroup == 0) {
                comp = candidate;
                break;
            }
    }
    if (!comp) comp = go->AddComponent<T>();
    if (!comp) return nullptr;
    comp->mStarted = false;
    comp->duration = duration;
    comp->mFactor = 0.0f;
    comp->mAmountPerDelta = std::fabs(comp->amountPerDelta());
    comp->style = Style::Once;
    comp->animationCurve = TweenCurve::Linear();
    comp->eventReceiver.Reset();
    comp->callWhenFinished.clear();
    comp->SetEnabled(true);
    return comp;
}

}  // namespace engine
