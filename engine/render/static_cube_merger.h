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
// holding only their exposed faces. Cubes that share a size, a grid offset, shadow flags and a
// layer form a grid, whatever their materials, so the faces between two cubes are left out even
// when the cubes look different. A grid is cut into chunks of 32 cells a side with one mesh per
// material; a chunk is rebuilt only when its cells, or those of a chunk beside it, change.
// Digging a cell (disabling its renderer) therefore rebuilds one or two chunks.
class StaticCubeMerger {
public:
    // Offers one cube renderer's world matrix; true when the cube joined a grid (draw it no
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
    // lists the chunk meshes, one per chunk and material (valid until the next Finish).
    void Finish(const std::function<void(const Chunk&)>& each);

    // Cubes merged in the last frame.
    int mergedCubes() const { return merged; }
    // Chunks rebuilt in the last frame.
    int rebuiltChunks() const { return rebuilt; }
    void Clear();

private:
    struct GridKey {
        int64_t size;
        int64_t ox, oy, oz;
        int layer;
        uint8_t flags;
        bool operator==(const GridKey&) const = default;
    };
    struct GridKeyHash {
        size_t operator()(const GridKey& k) const;
    };
    // The faces of one material in one chunk.
    struct Part {
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
        int cells = 0;
    };
    struct ChunkState {
        std::vector<Part> parts;
        uint64_t hash = 0;
        bool built = false;
    };
    struct Cell {
        int64_t code;
        // Index into the grid's materials of this frame.
        uint32_t material;
    };
    struct Grid {
        float size = 1.0f;
        Vector3 offset;
        uint8_t flags = 0;
        int layer = 0;
        // This frame's cells and the materials they use; the cell set of the last build.
        std::vector<Cell> cells;
        std::vector<std::shared_ptr<Material>> materials;
        std::unordered_map<uint64_t, uint32_t> materialIndex;
        const Material* lastMaterial = nullptr;
        uint32_t lastIndex = 0;
        uint64_t hash = 0;
        uint64_t builtHash = ~0ull;
        std::unordered_map<int64_t, ChunkState> chunks;
    };

    void Rebuild(Grid& grid);
    void BuildChunk(const Grid& grid, int64_t chunkKey, const std::vector<int64_t>& cells, ChunkState& state);

    std::unordered_map<GridKey, Grid, GridKeyHash> grids;
    // The cells of the grid being rebuilt, code to material index.
    std::unordered_map<int64_t, uint32_t> occupied;
    // Meshing scratch, kept between builds.
    std::vector<std::vector<uint16_t>> planes;
    std::vector<int> usedPlanes;
    std::vector<uint8_t> corners;
    int offered = 0;
    int merged = 0;
    int rebuilt = 0;
};

}  // namespace engine
