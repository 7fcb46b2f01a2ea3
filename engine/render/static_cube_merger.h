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
// material. The merger keeps its cells: cubes are added when they come to rest and removed
// when they move or go, and a chunk is rebuilt only when its cells, or those of a chunk beside
// it, changed. Digging a cell (disabling its renderer) therefore rebuilds one or two chunks.
class StaticCubeMerger {
    struct Grid;

public:
    // Where a cube joined; hand it back to Remove when the cube leaves.
    struct Placed {
        Grid* grid = nullptr;
        int64_t code = 0;
        const Material* material = nullptr;
    };
    // Adds one cube renderer's world matrix; true when the cube joined a grid (draw it no other
    // way until it is removed). Cubes that are rotated or not uniformly scaled are refused.
    bool Add(const Matrix4x4& model, const std::shared_ptr<Material>& material, uint8_t shadowFlags, int layer,
             Placed& placed);
    void Remove(const Placed& placed);
    // The chunks holding this material are built again (its texture came or went).
    void MaterialChanged(const Material* material);
    // Rebuilds the chunks whose cells changed since the last call, and those beside them.
    void Update();

    struct Chunk {
        const std::shared_ptr<Mesh>* mesh;
        const std::shared_ptr<Material>* material;
        uint8_t shadowFlags;
        int layer;
        int cells;
        // Which chunk of which grid: the same for the same cells whatever the order they came in.
        uint64_t key;
    };
    // The chunk meshes as of the last Update, one per chunk and material (valid until the next
    // Add, Remove or Update).
    void ForEachChunk(const std::function<void(const Chunk&)>& each) const;

    // Cubes held.
    int mergedCubes() const { return merged; }
    // Chunks rebuilt in the last Update.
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
        // The cells inside the chunk, in no particular order.
        std::vector<int64_t> cells;
        bool dirty = false;
    };
    struct Cell {
        // Index into the grid's materials.
        uint32_t material;
        // Cubes in the cell; the first one's material shows.
        uint32_t count;
        // Position in its chunk's cells.
        uint32_t slot;
    };
    struct MaterialSlot {
        std::shared_ptr<Material> material;
        uint32_t uses = 0;
    };
    struct Grid {
        float size = 1.0f;
        Vector3 offset;
        uint8_t flags = 0;
        int layer = 0;
        uint64_t hash = 0;
        std::unordered_map<int64_t, Cell> cells;
        // The materials of the further cubes in cells that hold more than one.
        std::unordered_multimap<int64_t, uint32_t> stacked;
        std::vector<MaterialSlot> materials;
        std::vector<uint32_t> freeMaterials;
        std::unordered_map<const Material*, uint32_t> materialIndex;
        const Material* lastMaterial = nullptr;
        uint32_t lastIndex = 0;
        std::unordered_map<int64_t, ChunkState> chunks;
        std::vector<int64_t> dirtyChunks;
    };

    void MarkDirty(Grid& grid, int64_t chunkKey);
    // A cell came or went: its chunk, and the chunks across the sides it lies on.
    void MarkCell(Grid& grid, int64_t code);
    void ReleaseMaterial(Grid& grid, uint32_t index);
    void BuildChunk(const Grid& grid, int64_t chunkKey, ChunkState& state);

    std::unordered_map<GridKey, Grid, GridKeyHash> grids;
    // Meshing scratch, kept between builds.
    std::vector<std::vector<uint16_t>> planes;
    std::vector<int> usedPlanes;
    std::vector<uint8_t> corners;
    int merged = 0;
    int rebuilt = 0;
};

}  // namespace engine
