/*
 * Derives a rectangle's size from the ratio and writes it back through its RectTransform. Both
 * setters store their value and then call Apply, which leaves the rectangle alone when the ratio
 * is unusable.
 */
#include "engine/ui/widgets/aspect_ratio_fitter.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/ui/core/rect_transform.h"

namespace engine {

GB_REGISTER_COMPONENT(AspectRatioFitter);

void AspectRatioFitter::SetAspectMode(AspectMode mode) {
    aspectMode = mode;
    Apply();
}

void AspectRatioFitter::SetAspectRatio(float ratio) {
    aspectRatio = ratio;
    Apply();
}

void AspectRatioFitter::Apply() {
    RectTransform* rt = RectTransform::Of(*this);
    // The negated test also rejects NaN, and these checks keep the divisions below finite for
    // ordinary sizes.
    if (!rt || !(aspectRatio > 0) || !std::isfinite(aspectRatio)) return;
    switch (aspectMode) {
        case AspectMode::None:
            return;
        case AspectMode::WidthControlsHeight:
            rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, rt->rect().width / aspectRatio);
            return;
        case AspectMode::HeightControlsWidth:
            rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, rt->rect().height * aspectRatio);
            return;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            const Vector2 parent = rt->ParentRect().size();
            // For a 200×100 parent and ratio 1 this is 100×100, which fits; covering needs 200×200
            // instead.
            Vector2 wanted{parent.y * aspectRatio, parent.y};
            // Width from the height is too narrow to cover / too wide to fit: go by the width.
            if ((wanted.x < parent.x) != (aspectMode == AspectMode::FitInParent))
                wanted = {parent.x, parent.x / aspectRatio};
            rt->SetAnchors({0, 0}, {1, 1});
            rt->SetAnchoredPosition({0, 0});
            // With stretched anchors the size delta is added to the parent's size, so the 100×100
            // case stores (-100, 0).
            rt->SetSizeDelta(wanted - parent);
            return;
        }
    }
}

}  // namespace engine
