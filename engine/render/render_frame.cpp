// Gathering a frame. Opaque renderers are grouped by (mesh, material, shadow flags) into
// instanced batches: the dirt grid's thousands of cubes with one material become one draw.
// Each renderer's bounding sphere is tested against the camera's frustum and, for casters,
// against the shadow map's box, which is fitted around the part of the view within
// shadowDistance and snapped to whole shadow-map texels so that the shadows do not shimmer
// as the camera moves. The box is wider than the view needs by a margin and stays where it is
// while the view's part moves within that margin (the map has as many more texels), so the
// map is redrawn only every so often as the camera moves or turns.
//
// The batches are kept between builds. Each enabled renderer has an entry holding its mesh,
// material, layer and flags and where it is drawn: as an instance in a group of its mesh,
// material and flags, merged into the still cubes' meshes, or not at all. A build first brings
// the entries up to date from what changed: the renderers that say they changed (enabled,
// disabled, another material or mesh set from code), the destroyed ones, the transforms that
// moved (the Renderer watcher), and, only after a write to a Watched field that decides a batch
// (the mesh and material names and the shadow flags; the layer, counted with the physics
// world's fields), a comparison of every entry with its renderer. Mergeable cubes wait two
// builds without moving before they join the merger, which rebuilds only the chunks whose cells
// changed. Then, per camera, the groups' members and the merged chunks are culled and ordered.
// Draws at the same depth (two cars parked in one place) go in the order of the renderers'
// list, as a gather that walks that list draws them, so a kept build and a full gather give the
// same lists and the same picture.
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

// Writes to the fields that decide a renderer's batch: its own, and the object's layer.
uint64_t FieldWrites() {
    return Watched<bool, WatchedBy::Renderer>::Writes() + Watched<int, WatchedBy::Physics>::Writes();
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

namespace {
// The builder whose entries the renderers' change lists are for, and the epoch it took them in.
const RenderFrameBuilder* keeper = nullptr;
uint64_t lastEpoch = 0;
}  // namespace

RenderFrameBuilder::~RenderFrameBuilder() { ReleaseKeeping(); }

void RenderFrameBuilder::ReleaseKeeping() {
    if (keeper != this) return;
    // The renderers destroyed since the last build are gone; every other entry's transform is
    // still there and stops being watched.
    std::vector<MeshRenderer::KeptEntry> gone;
    MeshRenderer::TakeGone(gone);
    for (const MeshRenderer::KeptEntry& g : gone)
        if (g.epoch == epoch && g.index < entries.size()) entries[g.index].live = false;
    for (Entry& e : entries)
        if (e.live) e.transform->SetWatched(TransformWatcher::Renderer, false);
    MeshRenderer::RecordChanges(false);
    std::vector<Transform*> moved;
    Transform::TakeMoved(TransformWatcher::Renderer, moved);
    keeper = nullptr;
    entries.clear();
    freeEntries.clear();
}

void RenderFrameBuilder::UseMaterial(const std::shared_ptr<Material>& material, int delta) {
    auto [it, added] = cubeMaterials.try_emplace(material.get());
    MaterialUse& use = it->second;
    if (added) {
        use.transparent = material->IsTransparent();
        use.textured = material->mainTexture != nullptr;
    }
    use.uses = static_cast<uint32_t>(static_cast<int>(use.uses) + delta);
    if (use.uses == 0) cubeMaterials.erase(it);
}

bool RenderFrameBuilder::Refresh(Entry& e) {
    MeshRenderer& r = *e.renderer;
    MeshFilter* filter = r.filter();
    std::shared_ptr<Mesh> mesh = filter ? filter->sharedMesh() : nullptr;
    const std::shared_ptr<Material>& material = r.sharedMaterial();
    const int layer = r.sceneObject().layer;
    const auto flags = static_cast<uint8_t>((r.castShadows ? 1 : 0) | (r.receiveShadows ? 2 : 0));
    const bool cube = mergeStillCubes && mesh && mesh == Mesh::Primitive("cube");
    const bool mergeable = cube && !material->IsTransparent();
    if (mesh == e.mesh && material == e.material && layer == e.layer && flags == e.flags && mergeable == e.mergeable)
        return false;
    Unplace(e);
    e.mesh = std::move(mesh);
    e.material = material;
    e.layer = layer;
    e.flags = flags;
    e.cube = cube;
    e.mergeable = mergeable;
    return true;
}

void RenderFrameBuilder::Unplace(Entry& e) {
    if (e.place == Place::Instance) LeaveGroup(e);
    if (e.place == Place::Merged) merger.Remove(e.merged);
    if (e.cube && e.place != Place::None) UseMaterial(e.material, -1);
    e.place = Place::None;
    e.cube = false;
    e.mergeable = false;
    e.refused = false;
    // Off the settling list: a new generation.
    ++e.generation;
}

void RenderFrameBuilder::JoinGroup(uint32_t index) {
    Entry& e = entries[index];
    const Key key{e.mesh->Id(), e.material->Id(), e.flags};
    auto [it, added] = groupIndex.try_emplace(key, static_cast<uint32_t>(groups.size()));
    if (added) groups.push_back({key, e.mesh, e.material, {}});
    Group& g = groups[it->second];
    e.place = Place::Instance;
    e.group = it->second;
    e.slot = static_cast<uint32_t>(g.members.size());
    g.members.push_back(index);
}

void RenderFrameBuilder::LeaveGroup(Entry& e) {
    Group& g = groups[e.group];
    const uint32_t last = g.members.back();
    g.members[e.slot] = last;
    entries[last].slot = e.slot;
    g.members.pop_back();
    if (g.members.empty()) {
        // The last group takes its place, so the mesh and material can be freed.
        const uint32_t at = e.group;
        groupIndex.erase(g.key);
        if (at + 1 != groups.size()) {
            groups[at] = std::move(groups.back());
            groupIndex[groups[at].key] = at;
            for (uint32_t m : groups[at].members) entries[m].group = at;
        }
        groups.pop_back();
    }
}

void RenderFrameBuilder::PlaceEntry(uint32_t index) {
    Entry& e = entries[index];
    if (!e.mesh) return;
    if (e.place == Place::None) {
        if (e.cube) UseMaterial(e.material, +1);
        JoinGroup(index);
    }
    if (e.mergeable && !e.refused && e.place == Place::Instance) {
        if (e.renderer->stillFrames >= 2) {
            // Still long enough already: straight into the merger.
            Settle(index);
        } else {
            settling.emplace_back(index, e.generation);
        }
    }
}

void RenderFrameBuilder::Settle(uint32_t index) {
    Entry& e = entries[index];
    StaticCubeMerger::Placed placed;
    if (merger.Add(e.transform->localToWorldMatrix(), e.material, e.flags, e.layer, placed)) {
        LeaveGroup(e);
        e.place = Place::Merged;
        e.merged = placed;
    } else {
        e.refused = true;
    }
}

uint32_t RenderFrameBuilder::AddEntry(MeshRenderer& r, bool keeping, bool counting) {
    uint32_t index;
    if (freeEntries.empty()) {
        index = static_cast<uint32_t>(entries.size());
        entries.emplace_back();
    } else {
        index = freeEntries.back();
        freeEntries.pop_back();
    }
    Entry& e = entries[index];
    e.renderer = &r;
    e.transform = &r.transform();
    e.live = true;
    e.place = Place::None;
    e.mesh = nullptr;
    e.material = nullptr;
    e.layer = -1;
    e.flags = 0xFF;
    e.cube = e.mergeable = false;
    e.refused = false;
    if (keeping) {
        r.kept = {epoch, index};
        e.transform->SetWatched(TransformWatcher::Renderer, true);
    }
    if (counting) {
        // A renderer enabled again where it stood counts on from where it was.
        const uint64_t version = e.transform->WorldVersion();
        if (version != r.seenWorldVersion) {
            r.seenWorldVersion = version;
            r.stillFrames = 0;
            e.movedInBuild = builds;
        }
    }
    Refresh(e);
    PlaceEntry(index);
    return index;
}

void RenderFrameBuilder::FreeEntry(uint32_t index) {
    Entry& e = entries[index];
    if (e.live) {
        Unplace(e);
        if (keeper == this) {
            e.renderer->kept = {};
            // Another renderer on the same object may still need its moves.
            bool shared = false;
            for (const auto& c : e.renderer->sceneObject().Components())
                if (auto* other = dynamic_cast<MeshRenderer*>(c.get()); other && other != e.renderer)
                    shared = shared || other->kept.epoch == epoch;
            if (!shared) e.transform->SetWatched(TransformWatcher::Renderer, false);
        }
    } else {
        // Destroyed: nothing of it may be touched, its places only are given up.
        if (e.place == Place::Instance) LeaveGroup(e);
        if (e.place == Place::Merged) merger.Remove(e.merged);
        if (e.cube && e.place != Place::None) UseMaterial(e.material, -1);
        e.place = Place::None;
        ++e.generation;
    }
    e.live = false;
    e.renderer = nullptr;
    e.transform = nullptr;
    e.mesh = nullptr;
    e.material = nullptr;
    e.cube = e.mergeable = false;
    freeEntries.push_back(index);
}

void RenderFrameBuilder::FullGather(bool keeping, bool counting) {
    entries.clear();
    freeEntries.clear();
    groups.clear();
    groupIndex.clear();
    settling.clear();
    cubeMaterials.clear();
    merger.Clear();
    if (keeping) {
        MeshRenderer::RecordChanges(true);
        MeshRenderer::TakeChanged(changedScratch);
        std::vector<MeshRenderer::KeptEntry> gone;
        MeshRenderer::TakeGone(gone);
        Transform::TakeMoved(TransformWatcher::Renderer, movedScratch);
        movedScratch.clear();
        seenWrites = FieldWrites();
    }
    for (MeshRenderer* r : MeshRenderer::All()) AddEntry(*r, keeping, counting);
    updated = static_cast<int>(MeshRenderer::All().size());
}

void RenderFrameBuilder::Moved(uint32_t index) {
    Entry& e = entries[index];
    MeshRenderer& r = *e.renderer;
    r.seenWorldVersion = e.transform->WorldVersion();
    r.stillFrames = 0;
    e.movedInBuild = builds;
    if (!e.mergeable) return;
    const bool wasListed = e.place == Place::Instance && !e.refused;
    if (e.place == Place::Merged) {
        merger.Remove(e.merged);
        e.place = Place::None;
        JoinGroup(index);
    }
    e.refused = false;
    if (!wasListed) {
        ++e.generation;
        settling.emplace_back(index, e.generation);
    }
}

void RenderFrameBuilder::Sync() {
    updated = 0;
    // Destroyed renderers first: a renderer made since may live at the same address.
    std::vector<MeshRenderer::KeptEntry> gone;
    MeshRenderer::TakeGone(gone);
    for (const MeshRenderer::KeptEntry& g : gone) {
        if (g.epoch != epoch || g.index >= entries.size() || !entries[g.index].renderer) continue;
        entries[g.index].live = false;
        FreeEntry(g.index);
        ++updated;
    }
    MeshRenderer::TakeChanged(changedScratch);
    for (MeshRenderer* r : changedScratch) {
        const bool enabled = r->listIndex >= 0;
        const bool known =
            r->kept.epoch == epoch && r->kept.index < entries.size() && entries[r->kept.index].renderer == r;
        if (known && !enabled) {
            FreeEntry(r->kept.index);
        } else if (!known && enabled) {
            AddEntry(*r, true, true);
        } else if (known) {
            const uint32_t index = r->kept.index;
            if (Refresh(entries[index])) PlaceEntry(index);
        }
        ++updated;
    }
    // A field that decides a batch was written somewhere: compare every entry with its renderer.
    if (seenWrites != FieldWrites()) {
        seenWrites = FieldWrites();
        for (uint32_t i = 0; i < entries.size(); ++i)
            if (entries[i].renderer && Refresh(entries[i])) {
                PlaceEntry(i);
                ++updated;
            }
    }
    // A material of mergeable cubes that turned transparent or opaque moves its cubes between
    // the passes; one that gained or lost its texture changes how their faces merge.
    bool recheck = false;
    for (auto& [material, use] : cubeMaterials) {
        const auto* m = material;
        const bool transparent = m->IsTransparent(), textured = m->mainTexture != nullptr;
        if (transparent != use.transparent) recheck = true;
        if (textured != use.textured) merger.MaterialChanged(m);
        use.transparent = transparent;
        use.textured = textured;
    }
    if (recheck)
        for (uint32_t i = 0; i < entries.size(); ++i)
            if (entries[i].renderer && Refresh(entries[i])) {
                PlaceEntry(i);
                ++updated;
            }

    Transform::TakeMoved(TransformWatcher::Renderer, movedScratch);
    for (Transform* t : movedScratch) {
        // The world matrix is taken now, so the next move lists the transform again.
        t->localToWorldMatrix();
        for (const auto& c : t->sceneObject().Components())
            if (auto* r = dynamic_cast<MeshRenderer*>(c.get()); r && r->kept.epoch == epoch) {
                Moved(r->kept.index);
                ++updated;
            }
    }
}

void RenderFrameBuilder::Build(const Camera& camera, RenderFrame& frame) {
    ++builds;
    if (!keepBatches) ReleaseKeeping();
    // The builder that keeps counts how long cubes have been still; a full gather counts only
    // when none keeps, and otherwise merges what that one found still.
    const bool counting = keepBatches || keeper == nullptr;
    if (!keepBatches) {
        FullGather(false, counting);
    } else if (keeper != this) {
        keeper = this;
        epoch = ++lastEpoch;
        FullGather(true, true);
    } else {
        Sync();
    }
    // Cubes still for two builds join the merger.
    if (counting) {
        settlingNext.clear();
        for (const auto& [index, generation] : settling) {
            Entry& e = entries[index];
            if (e.generation != generation || !e.renderer || e.place != Place::Instance || e.refused) continue;
            MeshRenderer& r = *e.renderer;
            if (e.movedInBuild != builds) r.stillFrames = std::min(r.stillFrames + 1, 1000);
            if (r.stillFrames >= 2)
                Settle(index);
            else
                settlingNext.emplace_back(index, generation);
        }
        settling.swap(settlingNext);
    }
    merger.Update();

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
    frame.transparent.clear();
    frame.visibleRenderers = frame.culledRenderers = 0;
    size_t used = 0;

    // Adds one opaque instance (visible, casting, or both) to the batch being filled.
    auto addOpaque = [&](RenderBatch& batch, std::vector<Sortable>& d, const Matrix4x4& model, Vector3 center,
                         float radius, bool visible, uint64_t order) {
        const bool caster = castShadows && batch.castShadows && shadowFrustum.IntersectsSphere(center, radius);
        if (!visible && !caster) return false;
        if (visible) {
            const float depth = Vector3::Dot(center - view.position, view.forward);
            // Something as large as its distance (a ground plane) is drawn after the rest.
            d.push_back({radius > std::max(depth, 1.0f) ? depth + 1e6f : depth, order,
                         static_cast<uint32_t>(batch.instances.size())});
            batch.instances.push_back(model);
        }
        if (caster) {
            casterOrder[used].push_back({0.0f, order, static_cast<uint32_t>(batch.shadowInstances.size())});
            batch.shadowInstances.push_back(model);
        }
        return true;
    };
    // The next batch of the frame, its storage kept from the last build.
    auto openBatch = [&](const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material,
                         uint8_t flags) -> RenderBatch& {
        if (used == frame.opaque.size()) frame.opaque.emplace_back();
        if (depths.size() <= used) {
            depths.resize(used + 1);
            casterOrder.resize(used + 1);
        }
        RenderBatch& b = frame.opaque[used];
        b.mesh = mesh;
        b.material = material;
        b.castShadows = flags & 1;
        b.receiveShadows = flags & 2;
        b.instances.clear();
        b.shadowInstances.clear();
        depths[used].clear();
        casterOrder[used].clear();
        return b;
    };
    // Keeps the batch if anything went in; the sort keys break ties in draw order.
    auto closeBatch = [&](RenderBatch& b, uint64_t key0, uint64_t key1) {
        if (b.instances.empty() && b.shadowInstances.empty()) return;
        if (batchKeys.size() <= used) batchKeys.resize(used + 1);
        batchKeys[used] = {0.0f, key0, key1};
        ++used;
    };

    for (const Group& g : groups) {
        const Mesh& mesh = *g.mesh;
        if (mesh.indices.empty()) continue;
        const bool transparent = g.material->IsTransparent();
        const Vector3 localCenter = (mesh.boundsMin() + mesh.boundsMax()) * 0.5f;
        const float localRadius = (mesh.boundsMax() - mesh.boundsMin()).magnitude() * 0.5f;
        RenderBatch* batch = transparent ? nullptr : &openBatch(g.mesh, g.material, g.key.flags);
        // The batch's place among batches at the same depth: its first renderer's in the list.
        uint64_t first = ~0ull;
        for (uint32_t m : g.members) {
            const Entry& e = entries[m];
            if (!InMask(camera.cullingMask, e.layer)) continue;
            const auto order = static_cast<uint64_t>(e.renderer->listIndex);
            const Matrix4x4& model = e.transform->localToWorldMatrix();
            const float radius = localRadius * MaxScale(model);
            const Vector3 center = model.MultiplyPoint3x4(localCenter);
            const bool visible = viewFrustum.IntersectsSphere(center, radius);
            visible ? ++frame.visibleRenderers : ++frame.culledRenderers;
            if (transparent) {
                if (visible)
                    frame.transparent.push_back({g.mesh, g.material, model, (g.key.flags & 2) != 0,
                                                 Vector3::Dot(center - view.position, view.forward), order});
                continue;
            }
            if (addOpaque(*batch, depths[used], model, center, radius, visible, order)) first = std::min(first, order);
        }
        if (batch) closeBatch(*batch, first, g.key.material);
    }

    // The merged still cubes, one mesh per chunk, drawn in place.
    const Matrix4x4 identity;
    merger.ForEachChunk([&](const StaticCubeMerger::Chunk& chunk) {
        if (!InMask(camera.cullingMask, chunk.layer)) return;
        const Mesh& m = **chunk.mesh;
        const Vector3 center = (m.boundsMin() + m.boundsMax()) * 0.5f;
        const float radius = (m.boundsMax() - m.boundsMin()).magnitude() * 0.5f;
        RenderBatch& b = openBatch(*chunk.mesh, *chunk.material, chunk.shadowFlags);
        addOpaque(b, depths[used], identity, center, radius, viewFrustum.IntersectsSphere(center, radius), 0);
        // After the renderers' batches, in an order of their own.
        closeBatch(b, (chunk.key >> 1) | (1ull << 63), (*chunk.material)->Id());
    });
    frame.mergedCubes = merger.mergedCubes();
    // Batches nobody used this build go, so their meshes and materials can be freed.
    frame.opaque.resize(used);

    // Nearest first within each batch and across batches; the casters in a fixed order.
    for (size_t i = 0; i < used; ++i) {
        RenderBatch& b = frame.opaque[i];
        std::vector<Sortable>& casters = casterOrder[i];
        if (casters.size() > 1) {
            std::sort(casters.begin(), casters.end(),
                      [](const Sortable& x, const Sortable& y) { return x.order < y.order; });
            scratch.resize(casters.size());
            for (size_t k = 0; k < casters.size(); ++k) scratch[k] = b.shadowInstances[casters[k].index];
            b.shadowInstances.swap(scratch);
        }
        if (b.instances.empty()) {
            batchKeys[i].depth = 2e6f;
            continue;
        }
        std::vector<Sortable>& d = depths[i];
        std::sort(d.begin(), d.end(), [](const Sortable& a, const Sortable& c) {
            return a.depth < c.depth || (a.depth == c.depth && a.order < c.order);
        });
        scratch.resize(b.instances.size());
        for (size_t k = 0; k < d.size(); ++k) scratch[k] = b.instances[d[k].index];
        b.instances.swap(scratch);
        batchKeys[i].depth = d.front().depth;
    }
    for (size_t i = 0; i < used; ++i) frame.opaque[i].drawOrder = batchKeys[i].depth;

    // Sprites after the renderers at the same depth.
    uint64_t spriteOrder = 1ull << 32;
    for (SpriteRenderer* s : SpriteRenderer::All()) {
        ++spriteOrder;
        if (!InMask(camera.cullingMask, s->sceneObject().layer) || s->color.a <= 0.0f) continue;
        const Vector2 size = s->WorldSize();
        const Matrix4x4 model = s->transform().localToWorldMatrix() * Matrix4x4::Scale({size.x, size.y, 1.0f});
        const Vector3 center = model.GetPosition();
        const float radius = std::max(size.x, size.y) * MaxScale(s->transform().localToWorldMatrix());
        if (!viewFrustum.IntersectsSphere(center, radius)) continue;
        frame.transparent.push_back({Mesh::Primitive("quad"), s->DrawMaterial(), model, false,
                                     Vector3::Dot(center - view.position, view.forward), spriteOrder});
    }

    // The batches in draw order; ties go by what the batch draws, not by when it was met.
    sortIndex.resize(used);
    for (uint32_t i = 0; i < used; ++i) sortIndex[i] = i;
    std::sort(sortIndex.begin(), sortIndex.end(), [&](uint32_t a, uint32_t c) {
        const BatchKey& x = batchKeys[a];
        const BatchKey& y = batchKeys[c];
        if (x.depth != y.depth) return x.depth < y.depth;
        if (x.what != y.what) return x.what < y.what;
        return x.material < y.material;
    });
    batchScratch.resize(used);
    for (size_t i = 0; i < used; ++i) std::swap(batchScratch[i], frame.opaque[sortIndex[i]]);
    frame.opaque.swap(batchScratch);
    for (RenderBatch& b : batchScratch) {
        b.mesh.reset();
        b.material.reset();
    }

    std::stable_sort(frame.transparent.begin(), frame.transparent.end(),
                     [](const TransparentDraw& a, const TransparentDraw& b) {
                         return a.depth > b.depth || (a.depth == b.depth && a.order < b.order);
                     });

    // ---- particles
    used = 0;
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
