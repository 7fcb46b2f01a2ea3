#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_environment.h"
#include "engine/render/render_quality.h"
#include "engine/render/static_cube_merger.h"

namespace engine {

// Everything one camera draws in a frame, gathered from the scene's components without any
// graphics API: what the window's renderer draws, and what headless tests inspect.

// Renderers sharing a mesh, a material and shadow flags: one instanced draw.
struct RenderBatch {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    bool castShadows = true;
    bool receiveShadows = true;
    // Model matrices of the instances inside the camera's view.
    std::vector<Matrix4x4> instances;
    // Model matrices of the instances that may cast into the shadow map.
    std::vector<Matrix4x4> shadowInstances;
    // Batches draw nearest first (by their nearest instance), so that hidden pixels are
    // rejected by the depth test before they are shaded; batches of objects that surround
    // the view (the ground) go last.
    float drawOrder = 0.0f;
};

// One transparent renderer, drawn alone after the opaque ones, farthest first.
struct TransparentDraw {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    Matrix4x4 model;
    bool receiveShadows = true;
    // Metres from the camera along its view direction.
    float depth = 0.0f;
};

// One particle as a camera-facing square.
struct ParticleQuad {
    Vector3 center;
    float size = 1.0f;
    Color color;
};

// The particles of one system, drawn after the transparent renderers, farthest first.
struct ParticleBatch {
    std::shared_ptr<Material> material;
    std::vector<ParticleQuad> quads;
    float depth = 0.0f;
};

// A point or spot light in world space; the colour is premultiplied by the intensity.
struct PointLightData {
    Vector3 position;
    Vector3 direction;
    Color color;
    float range = 10.0f;
    // Cosine of half the spot angle; -1 for a point light.
    float spotCos = -1.0f;
};

struct CameraView {
    Matrix4x4 view;
    Matrix4x4 projection;
    Matrix4x4 viewProjection;
    Vector3 position;
    Vector3 forward;
    Vector4 pixelRect;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float fieldOfView = 60.0f;
    bool orthographic = false;
};

struct RenderFrame {
    CameraView camera;
    EnvironmentSettings environment;

    bool hasSun = false;
    // Unit vector from surfaces towards the sun.
    Vector3 toSun{0, 1, 0};
    // Premultiplied by the intensity.
    Color sunColor = Color::black();
    bool sunShadows = false;
    bool softShadows = false;
    float shadowStrength = 1.0f;
    // World to the shadow map's clip space.
    Matrix4x4 shadowViewProjection;
    // Texels a side of the full picture's shadow map.
    static constexpr int kShadowMapSize = 1152;
    // Texels a side of this frame's shadow map (the quality's), which the box is fitted and snapped to.
    int shadowMapSize = kShadowMapSize;

    // At most kMaxPointLights, the nearest to the camera.
    static constexpr int kMaxPointLights = 4;
    std::vector<PointLightData> pointLights;

    std::vector<RenderBatch> opaque;
    std::vector<TransparentDraw> transparent;
    std::vector<ParticleBatch> particles;

    // Renderers inside the view, and left out because outside it (merged cubes not counted).
    int visibleRenderers = 0;
    int culledRenderers = 0;
    // Still cubes drawn as part of merged meshes.
    int mergedCubes = 0;
};

// Gathers frames; keeps its storage between frames so a steady scene allocates nothing.
class RenderFrameBuilder {
public:
    // Shadows are cast within this many metres of the camera.
    float shadowDistance = 30.0f;
    // Cube renderers that have not moved for two frames are merged into meshes of their
    // exposed faces (see StaticCubeMerger).
    bool mergeStillCubes = true;

    void Build(const Camera& camera, RenderFrame& frame);

private:
    struct Key {
        uint64_t mesh, material;
        uint8_t flags;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<uint64_t>()(k.mesh * 0x9E3779B97F4A7C15ull ^ (k.material << 1) ^ k.flags);
        }
    };
    std::unordered_map<Key, size_t, KeyHash> batchIndex;
    std::vector<std::vector<float>> depths;
    std::vector<uint32_t> order;
    std::vector<Matrix4x4> scratch;
    StaticCubeMerger merger;
    // The shadow map's box: it covers the shadowed part of the view with room to spare and
    // stays put until that part leaves it, so a turning camera does not redraw the map every
    // frame.
    struct ShadowBox {
        Vector3 center;
        Vector3 toSun;
        float viewRadius = -1.0f;
    } shadowBox;
};

// The six planes (a, b, c, d with a·x + b·y + c·z + d >= 0 inside) of a view-projection's frustum.
struct Frustum {
    Vector4 planes[6];
    static Frustum FromMatrix(const Matrix4x4& viewProjection);
    bool IntersectsSphere(Vector3 center, float radius) const;
};

}  // namespace engine
