/*
 * Sizes an image from its sprite's description, either by resizing the rectangle itself or by
 * computing a smaller area to draw in. Sprites are looked up by name on each call, so a replaced
 * registration takes effect.
 */
#include "engine/ui/widgets/image.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/sprites/sprite_registry.h"

namespace engine {

GB_REGISTER_COMPONENT(Image);

void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || sprite.empty()) return;
    const SpriteShape* shape = SpriteRegistry::Find(sprite);
    if (!shape) {
        Log::Warning("Image on " + name() + ": sprite " + sprite + " not found");
        return;
    }
    // Bringing the anchors together makes the size delta the full size instead of an addition to
    // the parent's span.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(shape->nativeSize);
}

Rect Image::DrawRect() const {
    RectTransform* rt = rectTransform();
    if (!rt) return {};
    const Rect r = rt->rect();
    if (!preserveAspect) return r;
    const SpriteShape* shape = SpriteRegistry::Find(sprite);
    // Without a usable shape or area the full rectangle is drawn, which also avoids dividing by
    // zero.
    if (!shape || shape->nativeSize.x <= 0 || shape->nativeSize.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float spriteAspect = shape->nativeSize.x / shape->nativeSize.y;
    const float rectAspect = r.width / r.height;
    Rect out = r;
    const Vector2 pivot = rt->pivot();
    // A 2:1 sprite in a 100×100 rectangle becomes 100×50; with pivot 0.5, y moves by 25.
    if (spriteAspect > rectAspect) {
        out.height = r.width / spriteAspect;
        out.y += (r.height - out.height) * pivot.y;
    } else {
        out.width = r.height * spriteAspect;
        out.x += (r.width - out.width) * pivot.x;
    }
    return out;
}

}  // namespace engine
