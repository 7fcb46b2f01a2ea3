#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

// Turns thousands of still cube renderers on a common grid (the dirt cells) into a few meshes
// holding only their exposed faces. Cubes that share a size, a grid offset, a material,
// shadow flags and a layer form a group; a group is cut into chunks of 32 cells a side, and a
// chunk is rebuilt only when its cells, or those of a chunk beside it, change. Digging a
// cell (disabling its renderer) therefore rebuilds one or two chunks.
class StaticCubeMerger {
public:
    // Offers one cube renderer's world matrix; true when the cube joined a group (draw it no
    // other way). Cubes that are rotated or not uniformly scaled are refused.
    bool Offer(const Matrix4x4& model, const std::shared_ptr<Material>& material, uint8_t shadowFlags, int layer);

    struct Chunk {
        const std::shared_ptr<Mesh>* mesh;
        const std::shared_ptr<Material>* material;
        uint8_t shadowFlags;
        int layer;
        int cells;
    };
    // After the offers of a frame: rebuilds what changed, forgets what was not offered, and
    // lists the chunk meshes (valid until the next Finish).
    void Finish(const std::function<void(const Chunk&)>& each);

    // Cubes merged in the last frame.
    int mergedCubes() const { return merged; }
    // Chunks rebuilt in the last frame.
    int rebuiltChunks() const { return rebuilt; }
    void Clear();

private:
    struct GroupKey {
        uint64_t material;
        int64_t size;
        int64_t ox, oy, oz;
        int layer;
        uint8_t flags;
        bool operator==(const GroupKey&) const = default;
    };
    struct GroupKeyHash {
        size_t operator()(const GroupKey& k) const;
    };
    struct ChunkState {
        std::shared_ptr<Mesh> mesh;
        uint64_t hash = 0;
        int cells = 0;
        bool changed = false;
    };
    struct Group {
        std::shared_ptr<Material> material;
        float size = 1.0f;
        Vector3 offset;
        uint8_t flags = 0;
        int layer = 0;
        // This frame's cells; the cell set of the last build.
        std::vector<int64_t> cells;
        uint64_t hash = 0;
        uint64_t builtHash = ~0ull;
        std::unordered_map<int64_t, ChunkState> chunks;
    };

    void Rebuild(Group& group);

    std::unordered_map<GroupKey, Group, GroupKeyHash> groups;
    int offered = 0;
    int merged = 0;
    int rebuilt = 0;
};

}  // namespace engine
