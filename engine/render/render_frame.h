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
#include "engine/render/mesh_renderer.h"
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
    // The drawing object's place in its list: orders draws at the same depth.
    uint64_t order = 0;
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

// Gathers frames. It keeps its batches from frame to frame: the instance lists per mesh,
// material and shadow flags, and the merged still cubes with their meshes. A build brings up
// to date only the renderers that changed since the last one (moved, given another mesh,
// material, layer or shadow flags, enabled or disabled, created or destroyed); what depends on
// the camera (culling, the depth order) is worked out each build over the batches, so the merged
// dirt costs a few chunks however many cells it holds.
class RenderFrameBuilder {
public:
    // Shadows are cast within this many metres of the camera.
    float shadowDistance = 30.0f;
    // Cube renderers that have not moved for two frames are merged into meshes of their
    // exposed faces (see StaticCubeMerger).
    bool mergeStillCubes = true;
    // One builder at a time keeps its batches and hears of the renderers' changes; another one
    // that builds takes that over with a full gather. false gathers every renderer afresh each
    // build: the reference kept batches must equal. It leaves the changes to the builder that
    // keeps, if there is one, and then merges the cubes that one found still.
    bool keepBatches = true;

    RenderFrameBuilder() = default;
    ~RenderFrameBuilder();
    RenderFrameBuilder(const RenderFrameBuilder&) = delete;
    RenderFrameBuilder& operator=(const RenderFrameBuilder&) = delete;

    void Build(const Camera& camera, RenderFrame& frame);

    // Renderers looked at again in the last build, beside the per-camera work: every one on a
    // full gather, else those that changed or moved.
    int updatedRenderers() const { return updated; }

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
    enum class Place : uint8_t { None, Instance, Merged };
    // What the builder holds of one enabled renderer.
    struct Entry {
        MeshRenderer* renderer = nullptr;
        Transform* transform = nullptr;
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
        int layer = 0;
        uint8_t flags = 0;
        // Draws the cube primitive (its material is watched), and is opaque: merges once still.
        bool cube = false;
        bool mergeable = false;
        // The merger refused its pose; asked again after it moves.
        bool refused = false;
        bool live = false;
        Place place = Place::None;
        // In groups[group].members[slot], while an instance.
        uint32_t group = 0, slot = 0;
        StaticCubeMerger::Placed merged;
        // Bumped when the entry is freed, so stale places in the settling list are skipped.
        uint32_t generation = 0;
        uint64_t movedInBuild = 0;
    };
    // Renderers drawn as instances of one mesh with one material and shadow flags.
    struct Group {
        Key key;
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
        std::vector<uint32_t> members;
    };
    // A material of cube renderers, and what of it decides how they are drawn.
    struct MaterialUse {
        uint32_t uses = 0;
        bool transparent = false;
        bool textured = false;
    };

    void ReleaseKeeping();
    void FullGather(bool keeping, bool counting);
    void Sync();
    uint32_t AddEntry(MeshRenderer& renderer, bool keeping, bool counting);
    void FreeEntry(uint32_t index);
    // Reads the renderer's mesh, material, layer and flags; true when any differs from the entry's.
    bool Refresh(Entry& e);
    void Unplace(Entry& e);
    void PlaceEntry(uint32_t index);
    void JoinGroup(uint32_t index);
    void LeaveGroup(Entry& e);
    void UseMaterial(const std::shared_ptr<Material>& material, int delta);
    void Moved(uint32_t index);
    void Settle(uint32_t index);

    std::vector<Entry> entries;
    std::vector<uint32_t> freeEntries;
    std::vector<Group> groups;
    std::unordered_map<Key, uint32_t, KeyHash> groupIndex;
    // Mergeable cubes not merged yet, with the entry's generation when listed.
    std::vector<std::pair<uint32_t, uint32_t>> settling, settlingNext;
    std::unordered_map<const Material*, MaterialUse> cubeMaterials;
    StaticCubeMerger merger;
    uint64_t epoch = 0;
    uint64_t builds = 0;
    uint64_t seenWrites = 0;
    int updated = 0;
    std::vector<MeshRenderer*> changedScratch;
    std::vector<Transform*> movedScratch;

    // Per build: the depth and order of each gathered instance, and the batches' sort keys.
    struct Sortable {
        float depth;
        uint64_t order;
        uint32_t index;
    };
    std::vector<std::vector<Sortable>> depths, casterOrder;
    struct BatchKey {
        float depth;
        // What the batch draws: ties in depth go by these, not by when the batch was met.
        uint64_t what, material;
    };
    std::vector<BatchKey> batchKeys;
    std::vector<uint32_t> sortIndex;
    std::vector<Matrix4x4> scratch;
    std::vector<RenderBatch> batchScratch;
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
