#pragma once
#include <memory>

#include "engine/render/texture.h"

namespace engine::backend {

// Counts of the last RenderScene, for the developer overlay and the benchmark.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int instances = 0;
    int shadowCasters = 0;
    int particles = 0;
    // Shadow maps drawn (a still scene under a still camera keeps the last one) and sky
    // gradients drawn.
    int shadowPasses = 0;
    int skyPasses = 0;
    // Pixels of the target the 3D scene was drawn into (the window's size at full render scale).
    int sceneWidth = 0;
    int sceneHeight = 0;
};

// The OpenGL 3.3 core renderer of the 3D scene: every camera in depth order, each with a
// shadow pass for the sun, the sky gradient, the opaque batches (one instanced draw per mesh
// and material), the transparent renderers and the particles, as much of it as the current
// RenderQuality asks for. Needs a current GL context from Init to Shutdown.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False (with the reason logged) when the shaders do not build.
    bool Init();
    void Shutdown();

    // Draws the scene into the window's framebuffer of width x height pixels (below full render
    // scale by way of a smaller target scaled up to it). Without cameras it clears to black.
    void RenderScene(int width, int height);
    const RenderStats& stats() const;

    // The GL texture of a texture, uploaded again when its version changed. Valid until the
    // texture is freed or Shutdown. 0 for nullptr.
    unsigned TextureName(const std::shared_ptr<Texture>& texture);
    // Frees GL objects of meshes and textures that no longer exist. Call once a frame.
    void CollectGarbage();
    // See RenderFrameBuilder::keepBatches (on by default).
    void SetKeepBatches(bool keep);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine::backend
