/*
 * Advances a factor by elapsed time, then eases it, passes it through the curve and hands it to
 * the concrete tween. The sign of mAmountPerDelta holds the direction, so code that changes speed
 * or direction must preserve or set it deliberately. Update decides what happens at the ends
 * according to style.
 */
#include "engine/ui/tween/tweener.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/time/time.h"

namespace engine {

float Tweener::amountPerDelta() {
    if (mDuration != duration) {
        mDuration = duration;
        const float magnitude = duration > 0.0f ? 1.0f / duration : 1000.0f;
        // Keeps the direction when the duration changes: a reversed tween set to 2 seconds gets
        // -0.5.
        mAmountPerDelta = mAmountPerDelta < 0.0f ? -magnitude : magnitude;
    }
    return mAmountPerDelta;
}

void Tweener::SetTweenFactor(float factor) { mFactor = std::clamp(factor, 0.0f, 1.0f); }

float Tweener::Bounce(float x) {
    if (x < 0.363636f) return 7.5685f * x * x;
    if (x < 0.727272f) {
        x -= 0.545454f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 0.90909f) {
        x -= 0.818181f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 0.9545454f;
    return 7.5625f * x * x + 0.984375f;
}

float Tweener::Ease(Method m, bool steeper, float v) {
    constexpr float pi = Mathf::PI;
    switch (m) {
        case Method::Linear:
            return v;
        case Method::EaseIn:
            v = 1.0f - std::sin(0.5f * pi * (1.0f - v));
            return steeper ? v * v : v;
        case Method::EaseOut:
            v = std::sin(0.5f * pi * v);
            return steeper ? 1.0f - (1.0f - v) * (1.0f - v) : v;
        case Method::EaseInOut: {
            v = v - std::sin(2.0f * pi * v) / (2.0f * pi);
            if (!steeper) return v;
            // Steeper easing works on the distance from the middle, keeping both halves symmetric.
            // An input of 0.25 is first eased to about 0.091, then to about 0.017.
            const float w = v * 2.0f - 1.0f;
            const float s = w >= 0.0f ? 1.0f : -1.0f;
            const float r = 1.0f - std::fabs(w);
            return s * (1.0f - r * r) * 0.5f + 0.5f;
        }
        case Method::BounceIn:
            return Bounce(v);
        case Method::BounceOut:
            return 1.0f - Bounce(1.0f - v);
    }
    return v;
}

void Tweener::Sample(float factor, bool isFinished) {
    float v = Ease(method, steeperCurves, std::clamp(factor, 0.0f, 1.0f));
    // The input is clamped before easing, but the curve's result is not, so OnUpdate can receive
    // values outside 0..1.
    if (animationCurve.IsSet()) v = animationCurve.Evaluate(v);
    OnUpdate(v, isFinished);
}

void Tweener::Play(bool forward) {
    // The factor is kept, so playing the other way continues from the present position.
    mAmountPerDelta = std::fabs(amountPerDelta());
    if (!forward) mAmountPerDelta = -mAmountPerDelta;
    SetEnabled(true);
    Update();
}

void Tweener::ResetToBeginning() {
    // Makes the next Update count the delay again.
    mStarted = false;
    mFactor = amountPerDelta() < 0.0f ? 1.0f : 0.0f;
    Sample(mFactor, false);
}

void Tweener::SetDirection(bool forward) {
    mAmountPerDelta = std::fabs(amountPerDelta());
    if (!forward) mAmountPerDelta = -mAmountPerDelta;
}

void Tweener::Toggle() {
    // A tween finished at 1 turns back; one resting at 0 goes forward.
    if (mFactor > 0.0f)
        mAmountPerDelta = -amountPerDelta();
    else
        mAmountPerDelta = std::fabs(amountPerDelta());
    SetEnabled(true);
}

void Tweener::Update() {
    const float delta = ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime;
    const float time = static_cast<float>(ignoreTimeScale ? Time::unscaledTime : Time::time);
    if (!mStarted) {
        mStarted = true;
        // The delay is measured on the clock chosen above, from the first update after a start.
        mStartTime = time + delay;
    }
    if (time < mStartTime) return;
    mFactor += delta * amountPerDelta();

    if (style == Style::Loop) {
        // Keeps the overshoot so loops do not lose time: 1.3 becomes 0.3.
        if (mFactor > 1.0f) mFactor -= std::floor(mFactor);
    } else if (style == Style::PingPong) {
        if (mFactor > 1.0f) {
            // Reflects the overshoot: 1.3 becomes 0.7, now heading down.
            mFactor = 1.0f - (mFactor - std::floor(mFactor));
            mAmountPerDelta = -mAmountPerDelta;
        } else if (mFactor < 0.0f) {
            mFactor = -mFactor;
            mFactor -= std::floor(mFactor);
            mAmountPerDelta = -mAmountPerDelta;
        }
    }

    // Both ends are strict, so a factor of exactly 1 finishes on a later update that passes it.
    // Zero duration finishes at once.
    if (style == Style::Once && (duration == 0.0f || mFactor > 1.0f || mFactor < 0.0f)) {
        mFactor = std::clamp(mFactor, 0.0f, 1.0f);
        Sample(mFactor, true);
        // Disabled before notifying, so a listener may start the tween again without that being
        // undone.
        SetEnabled(false);
        // A listener that replays this tween to its end does not trigger a nested notification.
        // The previous slot is restored for tweens finishing inside another's callback.
        if (current() != this) {
            const Handle<Tweener> before = currentSlot;
            currentSlot = this;
            NotifyFinished();
            currentSlot = before;
        }
        return;
    }
    Sample(mFactor, false);
}

void Tweener::NotifyFinished() {
    onFinished.Invoke();
    if (SceneObject* receiver = eventReceiver.Get(); receiver && !callWhenFinished.empty())
        receiver->SendMessage(callWhenFinished);
}

}  // namespace engine
