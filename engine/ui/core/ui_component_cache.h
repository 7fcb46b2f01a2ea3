#pragma once
#include <cstdint>
#include <vector>

namespace engine {

class AspectRatioFitter;
class Canvas;
class CanvasGroup;
class CanvasScaler;
class Component;
class Graphic;
class Mask;
class RectTransform;
class SceneObject;

// The toolkit's components on one object, in component order, exactly as GetComponent and
// GetComponents would find them (live ones only).
struct UiParts {
    RectTransform* rectTransform = nullptr;
    CanvasScaler* scaler = nullptr;
    std::vector<Canvas*> canvases;
    std::vector<CanvasGroup*> groups;
    std::vector<Mask*> masks;
    std::vector<Graphic*> graphics;
    std::vector<AspectRatioFitter*> fitters;
    // Every pointer above, to tell when one of them has been destroyed.
    std::vector<Component*> all;
    // The hierarchy's change count when every one of them was last seen alive: until it grows,
    // none can have been destroyed since.
    uint64_t liveAt = 0;

    Canvas* canvas() const { return canvases.empty() ? nullptr : canvases.front(); }
};

// Layout and raycasts ask every UI object for its rect transform, canvases, groups and
// graphics many times a frame; a type lookup walks the object's components with a dynamic
// cast each. This remembers the answers per object. Every toolkit component type above
// carries a Mark, so creating or freeing one (adding, cloning, the end-of-frame destroy)
// bumps the version and forgets everything; a component destroyed earlier in the frame is no
// longer live, which the entry notices before it answers.
class UiComponentCache {
public:
    // Valid until the next toolkit component is created or freed; do not keep it across calls
    // that may run game code.
    static const UiParts& Of(const SceneObject& object);
    // Grows whenever a toolkit component is created or freed.
    static uint64_t Version() { return version; }

    // A member of each toolkit component type; counts its creation, copy and destruction.
    struct Mark {
        Mark() { ++version; }
        Mark(const Mark&) { ++version; }
        Mark& operator=(const Mark&) { return *this; }
        ~Mark() { ++version; }
    };

private:
    static inline uint64_t version = 1;
};

}  // namespace engine
