// Gathering a frame. Opaque renderers are grouped by (mesh, material, shadow flags) into
// instanced batches: the dirt grid's thousands of cubes with one material become one draw.
// Each renderer's bounding sphere is tested against the camera's frustum and, for casters,
// against the shadow map's box, which is fitted around the part of the view within
// shadowDistance and snapped to whole shadow-map texels so that the shadows do not shimmer
// as the camera moves. The box is wider than the view needs by a margin and stays where it is
// while the view's part moves within that margin (the map has as many more texels), so the
// map is redrawn only every so often as the camera moves or turns.
#include "engine/render/render_frame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"

namespace engine {
namespace {

// Room the shadow box leaves around the view's part, as a share of that part's radius; the
// map's size grows by as much, so a texel covers what it would without the margin.
constexpr float kShadowMargin = 0.125f;

float MaxScale(const Matrix4x4& m) {
    const float sx = Vector3{m.m[0], m.m[1], m.m[2]}.sqrMagnitude();
    const float sy = Vector3{m.m[4], m.m[5], m.m[6]}.sqrMagnitude();
    const float sz = Vector3{m.m[8], m.m[9], m.m[10]}.sqrMagnitude();
    return std::sqrt(std::max({sx, sy, sz}));
}

bool InMask(int mask, int layer) { return layer < 0 || layer > 31 || (static_cast<uint32_t>(mask) >> layer) & 1u; }

// The light's view looking along -toSun, and a box around the sphere (center, radius) that
// reaches back towards the sun so casters outside the view still shadow it.
Matrix4x4 ShadowMatrix(Vector3 toSun, Vector3 center, float radius, int mapSize) {
    const Quaternion rot =
        Quaternion::LookRotation(-toSun, std::fabs(toSun.y) > 0.99f ? Vector3::forward() : Vector3::up());
    const Matrix4x4 lightToWorld = Matrix4x4::TRS({}, rot, Vector3::one());
    const Matrix4x4 worldToLight = lightToWorld.Transpose();
    // Snap the centre to whole texels in the light's plane.
    Vector3 c = worldToLight.MultiplyPoint3x4(center);
    const float texel = 2.0f * radius / static_cast<float>(mapSize);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const float back = radius + 80.0f;
    const Matrix4x4 proj =
        Matrix4x4::Ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - back, c.z + radius);
    return proj * worldToLight;
}

}  // namespace

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    auto row = [&](int r) { return Vector4{m.At(r, 0), m.At(r, 1), m.At(r, 2), m.At(r, 3)}; };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vector4 a, Vector4 b, float s) {
        return Vector4{a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s};
    };
    Frustum f;
    f.planes[0] = add(r3, r0, 1);
    f.planes[1] = add(r3, r0, -1);
    f.planes[2] = add(r3, r1, 1);
    f.planes[3] = add(r3, r1, -1);
    f.planes[4] = add(r3, r2, 1);
    f.planes[5] = add(r3, r2, -1);
    for (Vector4& p : f.planes) {
        const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (len > 1e-12f) p = {p.x / len, p.y / len, p.z / len, p.w / len};
    }
    return f;
}

bool Frustum::IntersectsSphere(Vector3 c, float radius) const {
    for (const Vector4& p : planes)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
    return true;
}

void RenderFrameBuilder::Build(const Camera& camera, RenderFrame& frame) {
    // ---- camera and environment
    CameraView& view = frame.camera;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.viewProjection = view.projection * view.view;
    view.position = camera.transform().position();
    view.forward = camera.transform().forward();
    view.pixelRect = camera.pixelRect();
    view.clearFlags = camera.clearFlags;
    view.backgroundColor = camera.backgroundColor;
    view.nearClip = camera.nearClipPlane;
    view.farClip = camera.farClipPlane;
    view.fieldOfView = camera.fieldOfView;
    view.orthographic = camera.orthographic;
    frame.environment = RenderEnvironment::Current();
    const Frustum viewFrustum = Frustum::FromMatrix(view.viewProjection);

    // ---- lights
    const RenderQuality& quality = RenderQuality::Current();
    frame.shadowMapSize = quality.shadowMapSize;
    Light* sun = Light::Sun();
    frame.hasSun = sun != nullptr;
    frame.sunShadows = false;
    if (sun) {
        frame.toSun = -sun->transform().forward().normalized();
        frame.sunColor = sun->color * sun->intensity;
        frame.sunShadows = quality.shadows && sun->shadows != LightShadows::None;
        frame.softShadows = sun->shadows == LightShadows::Soft;
        frame.shadowStrength = Mathf::Clamp01(sun->shadowStrength);
        // The smallest sphere around the part of the view within shadowDistance.
        const float n = view.nearClip, f = std::max(std::min(shadowDistance, view.farClip), n + 1e-3f);
        Vector3 center;
        float radius;
        if (view.orthographic) {
            const float h = camera.orthographicSize, w = h * camera.aspect();
            center = view.position + view.forward * ((n + f) * 0.5f);
            radius = std::sqrt((f - n) * (f - n) * 0.25f + h * h + w * w);
        } else {
            // k: half the diagonal of a cross-section per metre of distance.
            const float t = std::tan(view.fieldOfView * Mathf::Deg2Rad * 0.5f);
            const float k2 = t * t * (1.0f + camera.aspect() * camera.aspect());
            const float c = std::min(f, (f + n) * (1.0f + k2) * 0.5f);
            center = view.position + view.forward * c;
            radius = std::sqrt((f - c) * (f - c) + f * f * k2);
        }
        ShadowBox& box = shadowBox;
        const float room = radius * kShadowMargin;
        if (box.viewRadius != radius || !(box.toSun == frame.toSun) || (center - box.center).magnitude() > room) {
            box.center = center;
            box.toSun = frame.toSun;
            box.viewRadius = radius;
        }
        frame.shadowViewProjection = ShadowMatrix(frame.toSun, box.center, radius + room, frame.shadowMapSize);
    }
    const Frustum shadowFrustum = Frustum::FromMatrix(frame.shadowViewProjection);
    const bool castShadows = frame.hasSun && frame.sunShadows;

    frame.pointLights.clear();
    for (Light* l : Light::All()) {
        if (l->type == LightType::Directional || !InMask(camera.cullingMask, l->sceneObject().layer)) continue;
        PointLightData d;
        d.position = l->transform().position();
        d.direction = l->transform().forward();
        d.color = l->color * l->intensity;
        d.range = std::max(l->range, 1e-3f);
        d.spotCos = l->type == LightType::Spot
                        ? std::cos(Mathf::Clamp(l->spotAngle, 0.0f, 179.0f) * 0.5f * Mathf::Deg2Rad)
                        : -1.0f;
        if (!viewFrustum.IntersectsSphere(d.position, d.range)) continue;
        frame.pointLights.push_back(d);
    }
    if (static_cast<int>(frame.pointLights.size()) > RenderFrame::kMaxPointLights) {
        std::partial_sort(frame.pointLights.begin(), frame.pointLights.begin() + RenderFrame::kMaxPointLights,
                          frame.pointLights.end(), [&](const PointLightData& a, const PointLightData& b) {
                              return (a.position - view.position).sqrMagnitude() <
                                     (b.position - view.position).sqrMagnitude();
                          });
        frame.pointLights.resize(RenderFrame::kMaxPointLights);
    }

    // ---- renderers
    for (RenderBatch& b : frame.opaque) {
        b.instances.clear();
        b.shadowInstances.clear();
    }
    frame.transparent.clear();
    frame.visibleRenderers = frame.culledRenderers = 0;

    // Adds one opaque instance (visible, casting, or both) to its batch.
    auto addOpaque = [&](const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material,
                         const Matrix4x4& model, bool casts, bool receives, Vector3 center, float radius,
                         bool visible) {
        const bool caster = castShadows && casts && shadowFrustum.IntersectsSphere(center, radius);
        if (!visible && !caster) return;
        const Key key{mesh->Id(), material->Id(), static_cast<uint8_t>((casts ? 1 : 0) | (receives ? 2 : 0))};
        auto [it, inserted] = batchIndex.try_emplace(key, frame.opaque.size());
        if (inserted || it->second >= frame.opaque.size() || frame.opaque[it->second].mesh != mesh ||
            frame.opaque[it->second].material != material) {
            it->second = frame.opaque.size();
            RenderBatch b;
            b.mesh = mesh;
            b.material = material;
            b.castShadows = casts;
            b.receiveShadows = receives;
            frame.opaque.push_back(std::move(b));
        }
        RenderBatch& batch = frame.opaque[it->second];
        if (visible) {
            if (depths.size() < frame.opaque.size()) depths.resize(frame.opaque.size());
            std::vector<float>& d = depths[it->second];
            if (batch.instances.empty()) d.clear();
            const float depth = Vector3::Dot(center - view.position, view.forward);
            // Something as large as its distance (a ground plane) is drawn after the rest.
            d.push_back(radius > std::max(depth, 1.0f) ? depth + 1e6f : depth);
            batch.instances.push_back(model);
        }
        if (caster) batch.shadowInstances.push_back(model);
    };

    const std::shared_ptr<Mesh>& cube = Mesh::Primitive("cube");
    for (MeshRenderer* r : MeshRenderer::All()) {
        MeshFilter* filter = r->filter();
        if (!filter) continue;
        const std::shared_ptr<Mesh>& mesh = filter->sharedMesh();
        if (!mesh || mesh->indices.empty()) continue;
        const std::shared_ptr<Material>& material = r->sharedMaterial();
        const int layer = r->sceneObject().layer;
        if (mergeStillCubes && mesh == cube && !material->IsTransparent()) {
            // Every camera offers every still cube, so the merged meshes do not depend on its mask.
            const uint64_t version = r->transform().WorldVersion();
            if (version == r->seenWorldVersion) {
                r->stillFrames = std::min(r->stillFrames + 1, 1000);
            } else {
                r->seenWorldVersion = version;
                r->stillFrames = 0;
            }
            const uint8_t flags = static_cast<uint8_t>((r->castShadows ? 1 : 0) | (r->receiveShadows ? 2 : 0));
            if (r->stillFrames >= 2 && merger.Offer(r->transform().localToWorldMatrix(), material, flags, layer))
                continue;
        }
        if (!InMask(camera.cullingMask, layer)) continue;
        const Matrix4x4& model = r->transform().localToWorldMatrix();

        const Vector3 localCenter = (mesh->boundsMin() + mesh->boundsMax()) * 0.5f;
        const float radius = (mesh->boundsMax() - mesh->boundsMin()).magnitude() * 0.5f * MaxScale(model);
        const Vector3 center = model.MultiplyPoint3x4(localCenter);
        const bool visible = viewFrustum.IntersectsSphere(center, radius);
        visible ? ++frame.visibleRenderers : ++frame.culledRenderers;

        if (material->IsTransparent()) {
            if (visible)
                frame.transparent.push_back(
                    {mesh, material, model, r->receiveShadows, Vector3::Dot(center - view.position, view.forward)});
            continue;
        }
        addOpaque(mesh, material, model, r->castShadows, r->receiveShadows, center, radius, visible);
    }

    // The merged still cubes, one mesh per chunk, drawn in place.
    const Matrix4x4 identity;
    merger.Finish([&](const StaticCubeMerger::Chunk& chunk) {
        if (!InMask(camera.cullingMask, chunk.layer)) return;
        const Mesh& m = **chunk.mesh;
        const Vector3 center = (m.boundsMin() + m.boundsMax()) * 0.5f;
        const float radius = (m.boundsMax() - m.boundsMin()).magnitude() * 0.5f;
        addOpaque(*chunk.mesh, *chunk.material, identity, chunk.shadowFlags & 1, chunk.shadowFlags & 2, center, radius,
                  viewFrustum.IntersectsSphere(center, radius));
    });
    frame.mergedCubes = merger.mergedCubes();

    // Nearest first within each batch and across batches.
    for (size_t i = 0; i < frame.opaque.size(); ++i) {
        RenderBatch& b = frame.opaque[i];
        if (b.instances.empty()) {
            b.drawOrder = 2e6f;
            continue;
        }
        const std::vector<float>& d = depths[i];
        order.resize(b.instances.size());
        for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t c) { return d[a] < d[c]; });
        scratch.resize(b.instances.size());
        for (size_t k = 0; k < order.size(); ++k) scratch[k] = b.instances[order[k]];
        b.instances.swap(scratch);
        b.drawOrder = d[order.front()];
    }

    // Batches nobody used this frame go, so their meshes and materials can be freed.
    std::erase_if(frame.opaque, [](const RenderBatch& b) { return b.instances.empty() && b.shadowInstances.empty(); });

    for (SpriteRenderer* s : SpriteRenderer::All()) {
        if (!InMask(camera.cullingMask, s->sceneObject().layer) || s->color.a <= 0.0f) continue;
        const Vector2 size = s->WorldSize();
        const Matrix4x4 model = s->transform().localToWorldMatrix() * Matrix4x4::Scale({size.x, size.y, 1.0f});
        const Vector3 center = model.GetPosition();
        const float radius = std::max(size.x, size.y) * MaxScale(s->transform().localToWorldMatrix());
        if (!viewFrustum.IntersectsSphere(center, radius)) continue;
        frame.transparent.push_back({Mesh::Primitive("quad"), s->DrawMaterial(), model, false,
                                     Vector3::Dot(center - view.position, view.forward)});
    }

    // Depths were gathered per batch index, so the batches are ordered only now.
    std::stable_sort(frame.opaque.begin(), frame.opaque.end(),
                     [](const RenderBatch& a, const RenderBatch& b) { return a.drawOrder < b.drawOrder; });
    batchIndex.clear();
    for (size_t i = 0; i < frame.opaque.size(); ++i) {
        const RenderBatch& b = frame.opaque[i];
        batchIndex[{b.mesh->Id(), b.material->Id(),
                    static_cast<uint8_t>((b.castShadows ? 1 : 0) | (b.receiveShadows ? 2 : 0))}] = i;
    }

    std::stable_sort(frame.transparent.begin(), frame.transparent.end(),
                     [](const TransparentDraw& a, const TransparentDraw& b) { return a.depth > b.depth; });

    // ---- particles
    size_t used = 0;
    for (ParticleSystem* ps : ParticleSystem::All()) {
        if (ps->particleCount() == 0 || !InMask(camera.cullingMask, ps->sceneObject().layer)) continue;
        if (used == frame.particles.size()) frame.particles.emplace_back();
        ParticleBatch& batch = frame.particles[used];
        batch.quads.clear();
        batch.material = ps->sharedMaterial();
        const bool local = ps->main.simulationSpace == ParticleSimulationSpace::Local;
        const Matrix4x4& model = ps->transform().localToWorldMatrix();
        const float scale = local ? MaxScale(model) : 1.0f;
        Vector3 sum;
        for (const Particle& p : ps->particles()) {
            const Vector3 c = local ? model.MultiplyPoint3x4(p.position) : p.position;
            const float size = ps->SizeOf(p) * scale;
            if (!viewFrustum.IntersectsSphere(c, size)) continue;
            batch.quads.push_back({c, size, ps->ColorOf(p)});
            sum += c;
        }
        if (batch.quads.empty()) continue;
        batch.depth = Vector3::Dot(sum / static_cast<float>(batch.quads.size()) - view.position, view.forward);
        ++used;
    }
    frame.particles.resize(used);
    std::stable_sort(frame.particles.begin(), frame.particles.end(),
                     [](const ParticleBatch& a, const ParticleBatch& b) { return a.depth > b.depth; });
}

}  // namespace engine
