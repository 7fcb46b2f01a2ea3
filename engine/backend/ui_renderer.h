#pragma once
#include <memory>

#include "engine/math/vector.h"

namespace engine::backend {

class GlRenderer;

// Draws the canvases over the 3D view: the UI geometry of engine/render uploaded into one
// stream buffer, the glyph and sprite atlas kept in an 8-bit texture, one draw per texture and
// clip rectangle (mask clipping with the scissor). Needs a current GL context.
class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Init(GlRenderer& textures);
    void Shutdown();
    void Render(int width, int height);
    int drawCalls() const;

    // Whether a UI element that catches the pointer lies under a screen point.
    static bool IsOverUI(Vector2 screenPoint);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine::backend
