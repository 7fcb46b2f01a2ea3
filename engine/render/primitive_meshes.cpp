// The built-in primitive meshes, made once on first use. Every triangle is put down with a
// known outward direction and its winding is fixed against it, so all of them face outwards
// (clockwise as seen from outside) whatever order the generator visits the vertices in.
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

#include "engine/math/mathf.h"
#include "engine/render/mesh.h"

namespace engine {
namespace {

// Positions, normals and uvs grow together, so the one index returned addresses all three. Callers
// add a separate vertex wherever the normal or uv differs, even at the same position.
uint32_t AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// Adds triangle a b c, flipped if needed so that it faces along outward.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c, Vector3 outward) {
    // The cross product's length is twice the triangle's area, so the test below drops triangles
    // whose doubled area is under 1e-7.
    const Vector3 face = Vector3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (face.sqrMagnitude() < 1e-14f) return;  // degenerate (a pole of a sphere)
    // Swapping two corners reverses the winding. Only the sign of the dot product counts, so
    // outward need not have unit length.
    if (Vector3::Dot(face, outward) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat rectangle centred at c spanning c +- u +- v, facing n.
void AddQuad(Mesh& m, Vector3 c, Vector3 u, Vector3 v, Vector3 n) {
    // u and v are half extents, so the sides are twice their length. The two triangles share the
    // diagonal from bl to tr.
    const uint32_t bl = AddVertex(m, c - u - v, n, {0, 0});
    const uint32_t tl = AddVertex(m, c - u + v, n, {0, 1});
    const uint32_t tr = AddVertex(m, c + u + v, n, {1, 1});
    const uint32_t br = AddVertex(m, c + u - v, n, {1, 0});
    AddTriangle(m, bl, tl, tr, n);
    AddTriangle(m, bl, tr, br, n);
}

// Each face gets its own four vertices, 24 in all, so normals stay flat across the edges. For a =
// 0 and s = -1 the face is centred at (-0.5, 0, 0) with u along Y and v along Z. Opposite faces
// use the same u and v, so one of them relies on the flip in AddTriangle.
std::shared_ptr<Mesh> MakeCube() {
    auto m = std::make_shared<Mesh>();
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float s : {1.0f, -1.0f}) {
            const Vector3 n = axes[a] * s;
            const Vector3 u = axes[(a + 1) % 3] * 0.5f;
            const Vector3 v = axes[(a + 2) % 3] * 0.5f;
            AddQuad(*m, n * 0.5f, u, v, n);
        }
    return m;
}

// Rings of a surface of revolution around Y: each ring has a height, a radius and the normal's
// (radial, vertical) components. Quads join consecutive rings.
struct Ring {
    float y, radius, normalRadial, normalY, v;
};

void AddRevolution(Mesh& m, const std::vector<Ring>& rings, int segments) {
    // Indices start from the vertices already present, so this can append to a mesh that has other
    // parts.
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (const Ring& r : rings)
        for (int s = 0; s <= segments; ++s) {
            // s runs up to and including segments, so the first and last vertices of a ring share
            // a position but carry u = 0 and u = 1. Sharing one vertex would squeeze the whole
            // texture backwards into the last quad.
            const float phi = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::cos(phi), cz = std::sin(phi);
            AddVertex(m, {cx * r.radius, r.y, cz * r.radius},
                      Vector3{cx * r.normalRadial, r.normalY, cz * r.normalRadial}.normalized(),
                      {static_cast<float>(s) / static_cast<float>(segments), r.v});
        }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    // Written as i + 1 < size, since size - 1 would wrap around for an empty list.
    for (uint32_t i = 0; i + 1 < rings.size(); ++i)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // a and b lie on ring i, c and d below them in the list on ring i + 1. With base 0,
            // stride 25, i = 1 and s = 2 they are 27, 28, 52 and 53.
            const uint32_t a = base + i * stride + s, b = a + 1, c = a + stride, d = c + 1;
            const Vector3 out = (m.normals[a] + m.normals[b] + m.normals[c] + m.normals[d]);
            // Where a ring shrinks to a pole, one of these two triangles has no area and is
            // dropped, leaving a single fan triangle.
            AddTriangle(m, a, b, d, out);
            AddTriangle(m, a, d, c, out);
        }
}

// The rim has vertices of its own because its normal is the disc's, not the side's. The first rim
// vertex is repeated at the end, so first + s + 1 is valid for the last segment too.
void AddDisc(Mesh& m, float y, float radius, Vector3 n, int segments) {
    const uint32_t centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    for (int s = 0; s <= segments; ++s) {
        const float phi = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        const float cx = std::cos(phi), cz = std::sin(phi);
        AddVertex(m, {cx * radius, y, cz * radius}, n, {0.5f + cx * 0.5f, 0.5f + cz * 0.5f});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) AddTriangle(m, centre, first + s, first + s + 1, n);
}

std::shared_ptr<Mesh> MakeSphere() {
    auto m = std::make_shared<Mesh>();
    const int rings = 16, segments = 24;
    std::vector<Ring> list;
    for (int i = 0; i <= rings; ++i) {
        // theta goes from the top pole to the bottom one. At i = 8 it is a quarter turn, giving y
        // = 0, radius 0.5 and v = 0.5.
        const float theta = Mathf::PI * static_cast<float>(i) / rings;
        const float sr = std::sin(theta), cy = std::cos(theta);
        list.push_back({0.5f * cy, 0.5f * sr, sr, cy, 1.0f - static_cast<float>(i) / rings});
    }
    AddRevolution(*m, list, segments);
    return m;
}

std::shared_ptr<Mesh> MakeCylinder() {
    auto m = std::make_shared<Mesh>();
    const int segments = 24;
    // Height 2 and diameter 1, with purely radial normals on the side.
    AddRevolution(*m, {{1.0f, 0.5f, 1, 0, 1}, {-1.0f, 0.5f, 1, 0, 0}}, segments);
    AddDisc(*m, 1.0f, 0.5f, {0, 1, 0}, segments);
    AddDisc(*m, -1.0f, 0.5f, {0, -1, 0}, segments);
    return m;
}

std::shared_ptr<Mesh> MakeCapsule() {
    auto m = std::make_shared<Mesh>();
    const int half = 8, segments = 24;
    std::vector<Ring> list;
    // Top cap from the pole to the equator at y = +0.5, then the bottom cap from y = -0.5; the
    // quads between the two equator rings are the cylindrical middle.
    for (int i = 0; i <= half; ++i) {
        const float theta = 0.5f * Mathf::PI * static_cast<float>(i) / half;
        const float sr = std::sin(theta), cy = std::cos(theta);
        // y falls from 1 to 0.5 and v from 1 to 0.75; the bottom cap covers v from 0.25 to 0,
        // leaving the half between for the middle.
        list.push_back({0.5f + 0.5f * cy, 0.5f * sr, sr, cy, 0.75f + 0.25f * cy});
    }
    for (int i = 0; i <= half; ++i) {
        const float theta = 0.5f * Mathf::PI + 0.5f * Mathf::PI * static_cast<float>(i) / half;
        const float sr = std::sin(theta), cy = std::cos(theta);
        list.push_back({-0.5f + 0.5f * cy, 0.5f * sr, sr, cy, 0.25f + 0.25f * cy});
    }
    AddRevolution(*m, list, segments);
    return m;
}

std::shared_ptr<Mesh> MakeWedge() {
    auto m = std::make_shared<Mesh>();
    AddQuad(*m, {0, -0.5f, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}, {0, -1, 0});
    AddQuad(*m, {0, 0, -0.5f}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
    const Vector3 slopeNormal = Vector3{0, 1, 1}.normalized();
    // The slope falls from the top edge at z = -0.5 to the bottom edge at z = 0.5.
    AddQuad(*m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, -0.5f}, slopeNormal);
    for (float x : {0.5f, -0.5f}) {
        const Vector3 n{x * 2.0f, 0, 0};
        const uint32_t a = AddVertex(*m, {x, -0.5f, -0.5f}, n, {0, 0});
        const uint32_t b = AddVertex(*m, {x, -0.5f, 0.5f}, n, {1, 0});
        const uint32_t c = AddVertex(*m, {x, 0.5f, -0.5f}, n, {0, 1});
        AddTriangle(*m, a, b, c, n);
    }
    return m;
}

std::shared_ptr<Mesh> MakePlane() {
    auto m = std::make_shared<Mesh>();
    AddQuad(*m, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
    return m;
}

std::shared_ptr<Mesh> MakeQuad() {
    auto m = std::make_shared<Mesh>();
    AddQuad(*m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
    return m;
}

}  // namespace

// The lock is held while a mesh is built, so simultaneous first requests still make only one.
// Callers share that mesh, and a change made through one pointer shows for all; the cache keeps it
// alive. An unknown name gives null and is not cached.
std::shared_ptr<Mesh> Mesh::Primitive(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> cache;
    static const std::map<std::string, std::function<std::shared_ptr<Mesh>()>, std::less<>> makers = {
        {"cube", MakeCube},   {"sphere", MakeSphere}, {"cylinder", MakeCylinder}, {"capsule", MakeCapsule},
        {"wedge", MakeWedge}, {"plane", MakePlane},   {"quad", MakeQuad},
    };
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto maker = makers.find(name);
    if (maker == makers.end()) return nullptr;
    auto mesh = maker->second();
    mesh->name = std::string(name);
    mesh->MarkChanged();
    cache.emplace(std::string(name), mesh);
    return mesh;
}

}  // namespace engine
