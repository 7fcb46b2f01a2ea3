/*
 * Blends an alpha between two end points and applies it to one of several kinds of component.
 * OnUpdate computes the alpha and hands it to SetValue; both SetValue and value call Cache first,
 * so the component lookup happens on first use.
 */
#include "platform/util/tween/tween_alpha_jy.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/render/material.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(TweenAlpha_JY);

void TweenAlpha_JY::Cache() {
    if (*mCached) return;
    // Set whether or not anything is found, so a component added after the first lookup is not
    // picked up.
    mCached = true;
    const engine::SceneObject& o = sceneObject();
    mSr.Find(o);
    mImg = o.GetComponent<engine::Image>();
    mText = o.GetComponent<engine::Text>();
    mRaw = o.GetComponent<engine::RawImage>();
    mCanvas = o.GetComponent<engine::CanvasGroup>();
    // A sprite renderer's material is its own business.
    if (!mSr) mMat = o.GetComponent<engine::MeshRenderer>();
}

float TweenAlpha_JY::value() {
    Cache();
    if (auto* c = mCanvas->Get()) return c->alpha;
    if (auto* sr = mSr.Get()) return sr->GetSpriteColor().a;
    if (auto* img = mImg->Get()) return img->color.a;
    if (auto* text = mText->Get()) return text->color.a;
    if (auto* raw = mRaw->Get()) return raw->color.a;
    if (auto* r = mMat->Get()) return r->material()->color.a;
    return 1.0f;
}

void TweenAlpha_JY::SetValue(float alpha) {
    Cache();
    if (auto* c = mCanvas->Get()) {
        c->alpha = alpha;
    } else if (auto* sr = mSr.Get()) {
        // The color is read, changed and written back whole, which keeps red, green and blue as
        // they were.
        engine::Color color = sr->GetSpriteColor();
        color.a = alpha;
        sr->SetSpriteColor(color);
    } else if (auto* r = mMat->Get()) {
        r->material()->color.a = alpha;
    } else if (auto* img = mImg->Get()) {
        img->color.a = alpha;
    } else if (auto* raw = mRaw->Get()) {
        raw->color.a = alpha;
    } else if (auto* text = mText->Get()) {
        text->color.a = alpha;
    }
}

// The clamp stops a factor outside 0 to 1 from overshooting: from 0 to 0.8, a factor of 1.2 gives
// 0.8, not 0.96.
void TweenAlpha_JY::OnUpdate(float factor, bool) { SetValue(from + std::clamp(factor, 0.0f, 1.0f) * (to - from)); }

TweenAlpha_JY* TweenAlpha_JY::Begin(engine::SceneObject* go, float duration, float alpha) {
    TweenAlpha_JY* comp = UITweener_JY::Begin<TweenAlpha_JY>(go, duration);
    // Callers have to expect nullptr too.
    if (!comp) return nullptr;
    comp->from = comp->value();
    comp->to = alpha;
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
    }
    return comp;
}

}  // namespace Tarkel::Jobyard
