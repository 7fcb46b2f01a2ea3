#include "engine/render/static_cube_merger.h"

#include <cmath>
#include <unordered_set>

namespace engine {
namespace {

constexpr int kChunkShift = 5;  // 32 cells a side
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

// Face directions with two in-face axes each, ordered so that corners bottom-left, top-left,
// top-right wind clockwise seen from outside.
struct FaceDir {
    int dx, dy, dz;
    Vector3 n, u, v;
};
constexpr FaceDir kFaces[6] = {
    {1, 0, 0, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {-1, 0, 0, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {0, 1, 0, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {0, -1, 0, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {0, 0, 1, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {0, 0, -1, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
};

}  // namespace

size_t StaticCubeMerger::GroupKeyHash::operator()(const GroupKey& k) const {
    uint64_t h = Mix(k.material);
    h = Mix(h ^ static_cast<uint64_t>(k.size));
    h = Mix(h ^ static_cast<uint64_t>(k.ox) ^ (static_cast<uint64_t>(k.oy) << 21) ^
            (static_cast<uint64_t>(k.oz) << 42));
    return static_cast<size_t>(Mix(h ^ static_cast<uint64_t>(k.layer) ^ (static_cast<uint64_t>(k.flags) << 40)));
}

bool StaticCubeMerger::Offer(const Matrix4x4& m, const std::shared_ptr<Material>& material, uint8_t shadowFlags,
                             int layer) {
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
    const GroupKey key{
        material->Id(), std::llround(static_cast<double>(s) * 1e5), offsetKey[0], offsetKey[1], offsetKey[2], layer,
        shadowFlags};
    auto [it, inserted] = groups.try_emplace(key);
    Group& g = it->second;
    if (inserted || g.cells.empty()) {
        g.material = material;
        g.size = s;
        g.offset = {static_cast<float>(p.x - cell[0] * s), static_cast<float>(p.y - cell[1] * s),
                    static_cast<float>(p.z - cell[2] * s)};
        g.flags = shadowFlags;
        g.layer = layer;
    }
    const int64_t code =
        Code(static_cast<int64_t>(cell[0]), static_cast<int64_t>(cell[1]), static_cast<int64_t>(cell[2]));
    g.cells.push_back(code);
    g.hash += Mix(static_cast<uint64_t>(code));
    ++offered;
    return true;
}

void StaticCubeMerger::Rebuild(Group& g) {
    std::unordered_set<int64_t> occupied(g.cells.begin(), g.cells.end());
    std::unordered_map<int64_t, std::vector<int64_t>> byChunk;
    for (int64_t c : occupied) byChunk[ChunkOf(c)].push_back(c);

    // Which chunks changed: new, emptied, or holding other cells than at the last build.
    std::vector<int64_t> changed;
    for (auto& [key, cells] : byChunk) {
        uint64_t h = cells.size();
        for (int64_t c : cells) h += Mix(static_cast<uint64_t>(c));
        ChunkState& st = g.chunks[key];
        if (!st.mesh || st.hash != h) changed.push_back(key);
        st.hash = h;
        st.cells = static_cast<int>(cells.size());
    }
    for (auto it = g.chunks.begin(); it != g.chunks.end();) {
        if (!byChunk.count(it->first)) {
            changed.push_back(it->first);
            it = g.chunks.erase(it);
        } else {
            ++it;
        }
    }
    // A chunk's faces also depend on the cells just across its sides.
    std::unordered_set<int64_t> dirty;
    for (int64_t key : changed) {
        dirty.insert(key);
        int64_t x, y, z;
        Decode(key, x, y, z);
        for (const FaceDir& f : kFaces) dirty.insert(Code(x + f.dx, y + f.dy, z + f.dz));
    }

    const float h = g.size * 0.5f;
    for (int64_t key : dirty) {
        auto cells = byChunk.find(key);
        auto state = g.chunks.find(key);
        if (cells == byChunk.end() || state == g.chunks.end()) continue;
        ChunkState& st = state->second;
        if (!st.mesh) {
            st.mesh = std::make_shared<Mesh>();
            st.mesh->name = "MergedCubes";
        }
        Mesh& m = *st.mesh;
        m.positions.clear();
        m.normals.clear();
        m.uvs.clear();
        m.colors.clear();
        m.indices.clear();
        for (int64_t c : cells->second) {
            int64_t x, y, z;
            Decode(c, x, y, z);
            const Vector3 centre =
                g.offset + Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)} * g.size;
            for (const FaceDir& f : kFaces) {
                if (occupied.count(Code(x + f.dx, y + f.dy, z + f.dz))) continue;
                const Vector3 fc = centre + f.n * h, u = f.u * h, v = f.v * h;
                const auto base = static_cast<uint32_t>(m.positions.size());
                m.positions.insert(m.positions.end(), {fc - u - v, fc - u + v, fc + u + v, fc + u - v});
                m.normals.insert(m.normals.end(), {f.n, f.n, f.n, f.n});
                m.uvs.insert(m.uvs.end(), {Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}});
                m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
        }
        m.MarkChanged();
        ++rebuilt;
    }
    g.builtHash = g.hash + g.cells.size();
}

void StaticCubeMerger::Finish(const std::function<void(const Chunk&)>& each) {
    rebuilt = 0;
    merged = offered;
    offered = 0;
    for (auto it = groups.begin(); it != groups.end();) {
        Group& g = it->second;
        if (g.cells.empty()) {
            it = groups.erase(it);
            continue;
        }
        if (g.hash + g.cells.size() != g.builtHash) Rebuild(g);
        for (auto& [key, st] : g.chunks)
            if (st.mesh && !st.mesh->indices.empty()) each({&st.mesh, &g.material, g.flags, g.layer, st.cells});
        g.cells.clear();
        g.hash = 0;
        ++it;
    }
}

void StaticCubeMerger::Clear() {
    groups.clear();
    offered = merged = rebuilt = 0;
}

}  // namespace engine
