#pragma once
#include <string_view>

namespace engine {

// The renderer's pictures, cheapest first.
enum class QualityLevel { Low, Medium, High };

// "Low", "Medium" or "High".
std::string_view QualityLevelName(QualityLevel level);

// What the renderer spends on a frame's picture. The frame builder and the window's renderer
// read Current() every frame, so a change shows from the next frame on.
struct RenderQuality {
    QualityLevel level = QualityLevel::High;
    // The sun's shadow map. Off: no shadow pass and no shadow lookups.
    bool shadows = true;
    // Four filtered lookups a pixel where the sun asks for soft shadows; off, one filtered lookup.
    bool softShadows = true;
    // Texels a side of the shadow map.
    int shadowMapSize = 1152;
    // Fog's distance share worked out per pixel; off, per vertex (the same picture, fewer steps a pixel).
    bool pixelFog = true;
    // The sky's gradient; off, the sky is cleared flat to the horizon's colour with no pass of its own.
    bool skyGradient = true;
    // The 3D scene is drawn at this share of the window's size and scaled up to it; the UI is
    // drawn at the window's size. One of kRenderScales.
    float renderScale = 1.0f;

    static constexpr float kRenderScales[] = {1.0f, 0.75f, 0.5f};
    // The allowed step nearest to scale; 1 for a value that is not a number.
    static float ClampRenderScale(float scale);

    // The settings of a level at full render scale. High is the full picture.
    static RenderQuality ForLevel(QualityLevel level);
    static const RenderQuality& Current();
    // The render scale is clamped to its steps.
    static void SetCurrent(const RenderQuality& quality);

    bool operator==(const RenderQuality&) const = default;
};

}  // namespace engine
