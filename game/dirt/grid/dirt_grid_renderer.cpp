/*
 * Builds one coloured mesh from the grid's undug cells and hands it to the MeshFilter beside it.
 * LateUpdate compares the grid's layout version and the cells' change count with the values of the
 * last build and calls Rebuild when either differs, so many digs in one frame cost one rebuild.
 * Rebuild refills the same chunk as long as the grid keeps its size and place.
 */
#include "game/dirt/grid/dirt_grid_renderer.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/render/chunk_mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/dirt/grid/dirt_voxel.h"
#include "game/dirt/grid/generate_dirt_grid.h"

namespace game {

GB_REGISTER_COMPONENT(DirtGridRenderer);

namespace {
// Gives each cell a fixed pseudo-random value from 0 to 1, so its shade stays the same from one
// rebuild to the next. The unsigned casts let the products wrap without undefined behaviour.
float Hash01(int x, int y, int z) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 static_cast<uint32_t>(z) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffff) / 65535.0f;
}
}  // namespace

int DirtGridRenderer::FaceCount() const { return chunk ? chunk->FaceCount() : 0; }

void DirtGridRenderer::Start() {
    if (!grid) grid = sceneObject().GetComponentInParent<GenerateDirtGrid>();
    // The layer colours are the cells' colours: a renderer that names no material draws them as
    // they are instead of tinted by the default grey.
    if (auto* renderer = GetComponent<engine::MeshRenderer>(); renderer && renderer->materialName->empty())
        renderer->material()->color = engine::Color::white();
    Rebuild();
}

void DirtGridRenderer::LateUpdate() {
    GenerateDirtGrid* g = grid.Get();
    if (!g) return;
    if (g->LayoutVersion() == builtLayout && DirtVoxel::ChangeCount() == builtCellChanges) return;
    Rebuild();
}

void DirtGridRenderer::Rebuild() {
    GenerateDirtGrid* g = grid.Get();
    auto* filter = GetComponent<engine::MeshFilter>();
    if (!g || !filter) return;
    // The stamps are taken before the size test, so an empty grid is not tried again each frame. A
    // missing grid or filter returns earlier and leaves them alone, so the next frame tries again.
    builtLayout = g->LayoutVersion();
    builtCellChanges = DirtVoxel::ChangeCount();
    const int nx = g->xCount, ny = g->yCount, nz = g->zCount;
    if (nx <= 0 || ny <= 0 || nz <= 0) return;

    // The grid counts x, z toward world -x, -z and y downward; the chunk counts all three along
    // the world axes from its lowest corner cell, grid cell (xCount-1, yCount-1, zCount-1).
    const float c = GenerateDirtGrid::oneFeetInMeters;
    const engine::Vector3 corner =
        g->GridPointToWorld({static_cast<float>(nx - 1), static_cast<float>(ny - 1), static_cast<float>(nz - 1)});
    const engine::Vector3 origin = transform().InverseTransformPoint(corner);
    if (!chunk || chunk->sizeX() != nx || chunk->sizeY() != ny || chunk->sizeZ() != nz || chunk->origin() != origin) {
        chunk = std::make_shared<engine::ChunkMesh>(nx, ny, nz, c, origin);
        chunk->mesh()->name = "DirtGround_" + std::to_string(GetInstanceId());
    }
    // Clearing first is what makes dug cells vanish, since the loop below only adds solid ones.
    chunk->Fill(false);
    for (const auto& handle : g->Cells()) {
        DirtVoxel* cell = handle.Get();
        if (!cell || cell->isDug || !cell->sceneObject().activeInHierarchy()) continue;
        // With five colours, layer 7 takes the fifth; an empty list falls back to one brown.
        const engine::Color base = layerColors.empty() ? engine::Color::Hex(0x7a5230)
                                   : static_cast<size_t>(cell->y) < layerColors.size()
                                       ? layerColors[static_cast<size_t>(cell->y)]
                                       : layerColors.back();
        // The hash is stretched to -1..1, so a variation of 0.08 scales the colour by 0.92 to
        // 1.08.
        const float shade = 1.0f + colorVariation * (Hash01(cell->x, cell->y, cell->z) * 2.0f - 1.0f);
        // Both directions are mirrored between grid and chunk: with ten cells along x, grid cell 0
        // becomes chunk cell 9.
        chunk->SetCell(nx - 1 - cell->x, ny - 1 - cell->y, nz - 1 - cell->z, true,
                       engine::Color(base.r * shade, base.g * shade, base.b * shade, base.a));
    }
    const std::shared_ptr<engine::Mesh>& mesh = chunk->mesh();
    if (filter->sharedMesh() != mesh) filter->SetSharedMesh(mesh);
}

}  // namespace game
