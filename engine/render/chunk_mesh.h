#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/vector.h"
#include "engine/render/mesh.h"

namespace engine {

// One mesh for a box of grid cells (thousands of dirt cubes) holding only the faces between a
// filled cell and an empty one or the outside, so hidden faces cost nothing to draw. Cell
// (x, y, z) is a cube of cellSize metres centred at origin + (x, y, z) * cellSize.
class ChunkMesh {
public:
    ChunkMesh(int sizeX, int sizeY, int sizeZ, float cellSize = 1.0f, Vector3 origin = {});

    int sizeX() const { return nx; }
    int sizeY() const { return ny; }
    int sizeZ() const { return nz; }
    float cellSize() const { return size; }
    Vector3 origin() const { return start; }
    Vector3 CellCenter(int x, int y, int z) const;

    // Cells outside the box read as empty and ignore writes.
    bool GetCell(int x, int y, int z) const;
    void SetCell(int x, int y, int z, bool filled);
    void SetCell(int x, int y, int z, bool filled, Color color);
    Color GetCellColor(int x, int y, int z) const;
    void Fill(bool filled);
    int FilledCount() const;

    // The mesh, rebuilt first if a cell changed since the last call. It is the same Mesh object
    // every time (its version grows), so a MeshFilter given it once keeps drawing the latest faces.
    const std::shared_ptr<Mesh>& mesh();
    // Faces in the mesh as last built.
    int FaceCount() const { return faces; }

private:
    int Index(int x, int y, int z) const { return (y * nz + z) * nx + x; }
    bool Inside(int x, int y, int z) const { return x >= 0 && y >= 0 && z >= 0 && x < nx && y < ny && z < nz; }
    void Rebuild();

    int nx, ny, nz;
    float size;
    Vector3 start;
    std::vector<uint8_t> cells;
    std::vector<Color> colors;
    std::shared_ptr<Mesh> built = std::make_shared<Mesh>();
    bool dirty = true;
    int faces = 0;
};

}  // namespace engine
