// Merging still cubes. Every exposed face of a chunk goes into a plane of faces with the same
// direction and depth; in each plane, neighbouring faces of one untextured material join into
// rectangles (rows first, then as many equal rows as follow), so a flat stretch of dirt is a
// handful of triangles instead of two per cell. A software rasteriser pays per triangle and
// for every partly covered block of pixels, so this is most of the dirt's cost.
//
// Rectangles of different sizes meet in T-junctions, which leave pinholes once the corners are
// rounded to pixels. So each rectangle takes every corner of the chunk's other rectangles
// that lies on its edges into its outline, and is cut as a fan from a corner or its centre:
// neighbouring triangles then share whole edges. Edges on a chunk's border are cut at every
// cell, which is where the chunk beside it may have corners. Textured faces stay one per cell,
// because their texture spans one cell.
//
// The cells stay from frame to frame in a hash table per grid, each chunk with the list of its
// cells, so adding or removing a cube marks its chunk and touches nothing else.
#include "engine/render/static_cube_merger.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int kChunkShift = 5;  // 32 cells a side
constexpr int kChunk = 1 << kChunkShift;
constexpr int kLattice = kChunk + 1;  // corner points a side
constexpr int64_t kBias = int64_t{1} << 20;

uint64_t Mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    return x ^ (x >> 33);
}

int64_t Code(int64_t x, int64_t y, int64_t z) { return ((x + kBias) << 42) | ((y + kBias) << 21) | (z + kBias); }
void Decode(int64_t c, int64_t& x, int64_t& y, int64_t& z) {
    x = ((c >> 42) & 0x1FFFFF) - kBias;
    y = ((c >> 21) & 0x1FFFFF) - kBias;
    z = (c & 0x1FFFFF) - kBias;
}
int64_t ChunkOf(int64_t cell) {
    int64_t x, y, z;
    Decode(cell, x, y, z);
    return Code(x >> kChunkShift, y >> kChunkShift, z >> kChunkShift);
}

// Face directions with two in-face axes each (u, v: bottom-left, top-left, top-right wind
// clockwise seen from outside, which is also how a face's texture lies), and the lattice axis
// of the normal with the two others in ascending order.
struct FaceDir {
    int dx, dy, dz;
    Vector3 n, u, v;
    int normalAxis, axisA, axisB;
};
constexpr FaceDir kFaces[6] = {
    {1, 0, 0, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0, 1, 2},  {-1, 0, 0, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, 0, 1, 2},
    {0, 1, 0, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 1, 0, 2},  {0, -1, 0, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}, 1, 0, 2},
    {0, 0, 1, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, 2, 0, 1}, {0, 0, -1, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, 2, 0, 1},
};

// A rectangle of faces in a plane: cells [a0, a1) x [b0, b1) along the plane's two axes.
struct Rect {
    int dir, slice, a0, b0, a1, b1;
    uint32_t material;
};

int CornerIndex(const int p[3]) { return (p[0] * kLattice + p[1]) * kLattice + p[2]; }

}  // namespace

size_t StaticCubeMerger::GridKeyHash::operator()(const GridKey& k) const {
    uint64_t h = Mix(static_cast<uint64_t>(k.size));
    h = Mix(h ^ static_cast<uint64_t>(k.ox) ^ (static_cast<uint64_t>(k.oy) << 21) ^
            (static_cast<uint64_t>(k.oz) << 42));
    return static_cast<size_t>(Mix(h ^ static_cast<uint64_t>(k.layer) ^ (static_cast<uint64_t>(k.flags) << 40)));
}

bool StaticCubeMerger::Add(const Matrix4x4& m, const std::shared_ptr<Material>& material, uint8_t shadowFlags,
                           int layer, Placed& placed) {
    const float s = m.m[0];
    if (s <= 1e-6f) return false;
    const float tolerance = s * 1e-4f;
    if (std::fabs(m.m[5] - s) > tolerance || std::fabs(m.m[10] - s) > tolerance) return false;
    if (std::fabs(m.m[1]) > tolerance || std::fabs(m.m[2]) > tolerance || std::fabs(m.m[4]) > tolerance ||
        std::fabs(m.m[6]) > tolerance || std::fabs(m.m[8]) > tolerance || std::fabs(m.m[9]) > tolerance)
        return false;
    const Vector3 p = m.GetPosition();
    double cell[3];
    int64_t offsetKey[3];
    for (int a = 0; a < 3; ++a) {
        const double c = std::floor(static_cast<double>(p[a]) / s + 0.5);
        if (std::fabs(c) >= static_cast<double>(kBias)) return false;
        cell[a] = c;
        // Where the grid sits, to a thousandth of a cell.
        offsetKey[a] = std::llround((static_cast<double>(p[a]) - c * s) / s * 1000.0);
    }
    const GridKey key{
        std::llround(static_cast<double>(s) * 1e5), offsetKey[0], offsetKey[1], offsetKey[2], layer, shadowFlags};
    auto [it, inserted] = grids.try_emplace(key);
    Grid& g = it->second;
    if (inserted) {
        g.size = s;
        g.offset = {static_cast<float>(p.x - cell[0] * s), static_cast<float>(p.y - cell[1] * s),
                    static_cast<float>(p.z - cell[2] * s)};
        g.flags = shadowFlags;
        g.layer = layer;
        g.hash = GridKeyHash()(key);
    }
    // Neighbouring cells mostly share a material, so the last one is remembered.
    if (material.get() != g.lastMaterial) {
        auto [found, added] = g.materialIndex.try_emplace(material.get(), 0u);
        if (added) {
            if (g.freeMaterials.empty()) {
                found->second = static_cast<uint32_t>(g.materials.size());
                g.materials.emplace_back();
            } else {
                found->second = g.freeMaterials.back();
                g.freeMaterials.pop_back();
            }
            g.materials[found->second].material = material;
        }
        g.lastMaterial = material.get();
        g.lastIndex = found->second;
    }
    const uint32_t index = g.lastIndex;
    ++g.materials[index].uses;
    const int64_t code =
        Code(static_cast<int64_t>(cell[0]), static_cast<int64_t>(cell[1]), static_cast<int64_t>(cell[2]));
    auto [at, fresh] = g.cells.try_emplace(code, Cell{index, 1, 0});
    if (fresh) {
        const int64_t chunkKey = ChunkOf(code);
        ChunkState& chunk = g.chunks[chunkKey];
        at->second.slot = static_cast<uint32_t>(chunk.cells.size());
        chunk.cells.push_back(code);
        MarkCell(g, code);
    } else {
        // A second cube in the same cell changes nothing that shows.
        ++at->second.count;
        g.stacked.emplace(code, index);
    }
    placed = {&g, code, material.get()};
    ++merged;
    return true;
}

void StaticCubeMerger::MarkCell(Grid& g, int64_t code) {
    MarkDirty(g, ChunkOf(code));
    // A cell on a chunk's side also decides which faces the chunk across that side shows.
    int64_t p[3];
    Decode(code, p[0], p[1], p[2]);
    for (int a = 0; a < 3; ++a) {
        const int64_t local = p[a] & (kChunk - 1);
        if (local != 0 && local != kChunk - 1) continue;
        int64_t q[3] = {p[0], p[1], p[2]};
        q[a] += local == 0 ? -1 : 1;
        const int64_t across = ChunkOf(Code(q[0], q[1], q[2]));
        if (g.chunks.count(across)) MarkDirty(g, across);
    }
}

void StaticCubeMerger::MarkDirty(Grid& g, int64_t chunkKey) {
    ChunkState& chunk = g.chunks[chunkKey];
    if (chunk.dirty) return;
    chunk.dirty = true;
    g.dirtyChunks.push_back(chunkKey);
}

void StaticCubeMerger::ReleaseMaterial(Grid& g, uint32_t index) {
    MaterialSlot& slot = g.materials[index];
    if (--slot.uses > 0) return;
    g.materialIndex.erase(slot.material.get());
    if (g.lastMaterial == slot.material.get()) g.lastMaterial = nullptr;
    slot.material.reset();
    g.freeMaterials.push_back(index);
}

void StaticCubeMerger::Remove(const Placed& placed) {
    if (!placed.grid) return;
    Grid& g = *placed.grid;
    auto cell = g.cells.find(placed.code);
    auto material = g.materialIndex.find(placed.material);
    if (cell == g.cells.end() || material == g.materialIndex.end()) return;
    const uint32_t index = material->second;
    Cell& c = cell->second;
    if (c.count == 1) {
        const int64_t chunkKey = ChunkOf(placed.code);
        ChunkState& chunk = g.chunks[chunkKey];
        const int64_t last = chunk.cells.back();
        chunk.cells[c.slot] = last;
        g.cells[last].slot = c.slot;
        chunk.cells.pop_back();
        g.cells.erase(cell);
        MarkCell(g, placed.code);
    } else {
        --c.count;
        auto [first, end] = g.stacked.equal_range(placed.code);
        if (c.material == index) {
            // The next cube in the cell shows now.
            if (first->second != c.material) MarkDirty(g, ChunkOf(placed.code));
            c.material = first->second;
            g.stacked.erase(first);
        } else {
            for (auto it = first; it != end; ++it)
                if (it->second == index) {
                    g.stacked.erase(it);
                    break;
                }
        }
    }
    ReleaseMaterial(g, index);
    --merged;
}

void StaticCubeMerger::MaterialChanged(const Material* material) {
    for (auto& [key, g] : grids) {
        auto it = g.materialIndex.find(material);
        if (it == g.materialIndex.end()) continue;
        for (auto& [chunkKey, chunk] : g.chunks)
            for (int64_t code : chunk.cells)
                if (g.cells.at(code).material == it->second) {
                    MarkDirty(g, chunkKey);
                    break;
                }
    }
}

void StaticCubeMerger::BuildChunk(const Grid& g, int64_t chunkKey, ChunkState& st) {
    int64_t cx, cy, cz;
    Decode(chunkKey, cx, cy, cz);
    const int64_t base[3] = {cx << kChunkShift, cy << kChunkShift, cz << kChunkShift};

    // ---- exposed faces into planes (direction, depth) of kChunk x kChunk labels (material + 1)
    const size_t planeCount = 6 * kLattice;
    if (planes.size() != planeCount) planes.assign(planeCount, {});
    usedPlanes.clear();
    std::vector<int> cellsOf(g.materials.size(), 0);
    for (int64_t c : st.cells) {
        int64_t x, y, z;
        Decode(c, x, y, z);
        const uint32_t material = g.cells.at(c).material;
        ++cellsOf[material];
        const int local[3] = {static_cast<int>(x - base[0]), static_cast<int>(y - base[1]),
                              static_cast<int>(z - base[2])};
        for (int d = 0; d < 6; ++d) {
            const FaceDir& f = kFaces[d];
            if (g.cells.count(Code(x + f.dx, y + f.dy, z + f.dz))) continue;
            const int slice = local[f.normalAxis] + (d % 2 == 0 ? 1 : 0);
            const int index = d * kLattice + slice;
            std::vector<uint16_t>& plane = planes[static_cast<size_t>(index)];
            if (plane.empty()) {
                plane.assign(kChunk * kChunk, 0);
                usedPlanes.push_back(index);
            }
            plane[static_cast<size_t>(local[f.axisB] * kChunk + local[f.axisA])] = static_cast<uint16_t>(material + 1);
        }
    }

    // ---- rectangles, and every rectangle corner of the chunk (the planes in a fixed order, so
    // the mesh does not depend on the order its cells came in)
    std::sort(usedPlanes.begin(), usedPlanes.end());
    std::vector<Rect> rects;
    corners.assign(static_cast<size_t>(kLattice) * kLattice * kLattice, 0);
    for (int index : usedPlanes) {
        std::vector<uint16_t>& plane = planes[static_cast<size_t>(index)];
        const int d = index / kLattice, slice = index % kLattice;
        const FaceDir& f = kFaces[d];
        for (int b = 0; b < kChunk; ++b)
            for (int a = 0; a < kChunk; ++a) {
                const uint16_t label = plane[static_cast<size_t>(b * kChunk + a)];
                if (!label) continue;
                const bool merges = !g.materials[label - 1u].material->mainTexture;
                int w = 1, h = 1;
                if (merges) {
                    while (a + w < kChunk && plane[static_cast<size_t>(b * kChunk + a + w)] == label) ++w;
                    for (; b + h < kChunk; ++h) {
                        bool row = true;
                        for (int k = 0; k < w && row; ++k)
                            row = plane[static_cast<size_t>((b + h) * kChunk + a + k)] == label;
                        if (!row) break;
                    }
                }
                for (int j = 0; j < h; ++j)
                    for (int k = 0; k < w; ++k) plane[static_cast<size_t>((b + j) * kChunk + a + k)] = 0;
                rects.push_back({d, slice, a, b, a + w, b + h, label - 1u});
                for (int cb : {b, b + h})
                    for (int ca : {a, a + w}) {
                        int p[3];
                        p[f.normalAxis] = slice;
                        p[f.axisA] = ca;
                        p[f.axisB] = cb;
                        corners[static_cast<size_t>(CornerIndex(p))] = 1;
                    }
            }
        plane.clear();
    }

    // ---- one mesh per material, reusing last build's meshes
    std::vector<Part> parts;
    std::vector<int> partOf(g.materials.size(), -1);
    for (size_t m = 0; m < g.materials.size(); ++m) {
        if (!cellsOf[m]) continue;
        Part part;
        part.material = g.materials[m].material;
        part.cells = cellsOf[m];
        for (Part& old : st.parts)
            if (old.material == part.material && old.mesh) part.mesh = std::move(old.mesh);
        if (!part.mesh) {
            part.mesh = std::make_shared<Mesh>();
            part.mesh->name = "MergedCubes";
        }
        Mesh& mesh = *part.mesh;
        mesh.positions.clear();
        mesh.normals.clear();
        mesh.uvs.clear();
        mesh.colors.clear();
        mesh.indices.clear();
        partOf[m] = static_cast<int>(parts.size());
        parts.push_back(std::move(part));
    }

    // ---- outlines and triangles
    struct Point {
        int a, b;
    };
    std::vector<Point> outline;
    for (const Rect& r : rects) {
        const FaceDir& f = kFaces[r.dir];
        Mesh& mesh = *parts[static_cast<size_t>(partOf[r.material])].mesh;
        auto lattice = [&](double a, double b, double out[3]) {
            out[f.normalAxis] = r.slice;
            out[f.axisA] = a;
            out[f.axisB] = b;
        };
        const bool sliceOnBorder = r.slice == 0 || r.slice == kChunk;
        // Points strictly inside an edge that must be in the outline.
        auto cuts = [&](int a, int b, bool edgeOnBorder) {
            if (sliceOnBorder || edgeOnBorder) return true;
            int p[3];
            p[f.normalAxis] = r.slice;
            p[f.axisA] = a;
            p[f.axisB] = b;
            return corners[static_cast<size_t>(CornerIndex(p))] != 0;
        };
        auto onBorder = [](int v) { return v == 0 || v == kChunk; };
        // Clockwise in (a, b): up the left edge, along the top, down the right, back along the bottom.
        outline.clear();
        int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
        outline.push_back({r.a0, r.b0});
        for (int b = r.b0 + 1; b < r.b1; ++b)
            if (cuts(r.a0, b, onBorder(r.a0))) outline.push_back({r.a0, b}), ++nLeft;
        outline.push_back({r.a0, r.b1});
        for (int a = r.a0 + 1; a < r.a1; ++a)
            if (cuts(a, r.b1, onBorder(r.b1))) outline.push_back({a, r.b1}), ++nTop;
        outline.push_back({r.a1, r.b1});
        for (int b = r.b1 - 1; b > r.b0; --b)
            if (cuts(r.a1, b, onBorder(r.a1))) outline.push_back({r.a1, b}), ++nRight;
        outline.push_back({r.a1, r.b0});
        for (int a = r.a1 - 1; a > r.a0; --a)
            if (cuts(a, r.b0, onBorder(r.b0))) outline.push_back({a, r.b0}), ++nBottom;

        // The vertices: world positions from whole lattice points, so that every rectangle
        // sharing a corner computes it to the same bits.
        double mid[3];
        lattice((r.a0 + r.a1) * 0.5, (r.b0 + r.b1) * 0.5, mid);
        const auto first = static_cast<uint32_t>(mesh.positions.size());
        auto addVertex = [&](double a, double b) {
            double p[3];
            lattice(a, b, p);
            Vector3 world, rel;
            for (int k = 0; k < 3; ++k) {
                world[k] = static_cast<float>(static_cast<double>(g.offset[k]) +
                                              (static_cast<double>(base[k]) + p[k] - 0.5) * g.size);
                rel[k] = static_cast<float>(p[k] - mid[k]);
            }
            mesh.positions.push_back(world);
            mesh.normals.push_back(f.n);
            mesh.uvs.push_back({Vector3::Dot(rel, f.u) + 0.5f, Vector3::Dot(rel, f.v) + 0.5f});
        };
        for (const Point& p : outline) addVertex(p.a, p.b);

        // Winding: the outline's turn in (a, b), against the direction's clockwise-from-outside.
        Vector3 ea, eb;
        ea[f.axisA] = 1;
        eb[f.axisB] = 1;
        const bool flip = Vector3::Dot(Vector3::Cross(eb, ea), f.n) < 0.0f;
        auto triangle = [&](uint32_t i, uint32_t j, uint32_t k) {
            if (flip) std::swap(j, k);
            mesh.indices.insert(mesh.indices.end(), {first + i, first + j, first + k});
        };
        const auto n = static_cast<uint32_t>(outline.size());
        const uint32_t corner[4] = {0, static_cast<uint32_t>(1 + nLeft), static_cast<uint32_t>(2 + nLeft + nTop),
                                    static_cast<uint32_t>(3 + nLeft + nTop + nRight)};
        // A corner whose two edges are uncut sees every other outline point.
        const bool freeCorner[4] = {nLeft == 0 && nBottom == 0, nLeft == 0 && nTop == 0, nTop == 0 && nRight == 0,
                                    nRight == 0 && nBottom == 0};
        int fan = -1;
        for (int k = 0; k < 4 && fan < 0; ++k)
            if (freeCorner[k]) fan = k;
        if (fan >= 0) {
            const uint32_t c = corner[fan];
            for (uint32_t k = 1; k + 1 < n; ++k) triangle(c, (c + k) % n, (c + k + 1) % n);
        } else {
            const auto centreIndex = static_cast<uint32_t>(mesh.positions.size()) - first;
            addVertex((r.a0 + r.a1) * 0.5, (r.b0 + r.b1) * 0.5);
            for (uint32_t k = 0; k < n; ++k) triangle(centreIndex, k, (k + 1) % n);
        }
    }
    for (Part& part : parts) part.mesh->MarkChanged();
    st.parts = std::move(parts);
}

void StaticCubeMerger::Update() {
    rebuilt = 0;
    std::vector<int64_t> todo;
    for (auto it = grids.begin(); it != grids.end();) {
        Grid& g = it->second;
        if (!g.dirtyChunks.empty()) {
            todo.swap(g.dirtyChunks);
            g.dirtyChunks.clear();
            for (int64_t key : todo) {
                auto chunk = g.chunks.find(key);
                if (chunk == g.chunks.end()) continue;
                chunk->second.dirty = false;
                if (chunk->second.cells.empty()) {
                    g.chunks.erase(chunk);
                    continue;
                }
                BuildChunk(g, key, chunk->second);
                ++rebuilt;
            }
        }
        if (g.cells.empty() && g.chunks.empty())
            it = grids.erase(it);
        else
            ++it;
    }
}

void StaticCubeMerger::ForEachChunk(const std::function<void(const Chunk&)>& each) const {
    for (const auto& [gridKey, g] : grids)
        for (const auto& [key, st] : g.chunks)
            for (const Part& part : st.parts)
                if (part.mesh && !part.mesh->indices.empty())
                    each({&part.mesh, &part.material, g.flags, g.layer, part.cells,
                          Mix(g.hash ^ static_cast<uint64_t>(key))});
}

void StaticCubeMerger::Clear() {
    grids.clear();
    merged = rebuilt = 0;
}

}  // namespace engine
