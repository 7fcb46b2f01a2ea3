#pragma once
#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/core/canvas_group.h"
#include "engine/ui/core/interface_ref.h"
#include "engine/ui/core/transient.h"
#include "engine/ui/sprites/i_sprite_renderer.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/raw_image.h"
#include "engine/ui/widgets/text.h"
#include "platform/util/tween/ui_tweener_jy.h"

namespace Tarkel::Jobyard {

// Fades its object: a canvas group, a sprite renderer, a mesh renderer's material, or a UI
// image, raw image or text, whichever it finds first.
class TweenAlpha_JY : public UITweener_JY {
    GB_COMPONENT(TweenAlpha_JY, UITweener_JY)
public:
    float from = 1.0f;
    float to = 1.0f;
    GB_FIELDS(from, to)

    // Reads the canvas group, else the sprite renderer, image, text, raw image or material, else 1.
    float value();
    float alpha() { return value(); }
    // Changes only the alpha of the first target of: canvas group, sprite renderer, material,
    // image, raw image, text.
    void SetValue(float alpha);
    void SetAlpha(float a) { SetValue(a); }

    void OnUpdate(float factor, bool isFinished) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

    // Fades go from its current alpha to alpha; with duration ≤ 0 the alpha jumps there.
    static TweenAlpha_JY* Begin(engine::SceneObject* go, float duration, float alpha);

private:
    void Cache();
    engine::Transient<bool> mCached{false};
    engine::Transient<engine::Handle<engine::MeshRenderer>> mMat;
    engine::InterfaceRef<engine::ISpriteRenderer> mSr;
    engine::Transient<engine::Handle<engine::Image>> mImg;
    engine::Transient<engine::Handle<engine::RawImage>> mRaw;
    engine::Transient<engine::Handle<engine::Text>> mText;
    engine::Transient<engine::Handle<engine::CanvasGroup>> mCanvas;
};

}  // namespace Tarkel::Jobyard
