/*
 * Turns a grid of filled, coloured cells into a mesh of their exposed faces. Edits change the cell
 * arrays and set a dirty flag; the next mesh() call rebuilds everything once, however many edits
 * came before. Rebuild refills the same Mesh object, so pointers already handed out see the new
 * faces.
 */
#include "engine/render/chunk_mesh.h"

#include <algorithm>

namespace engine {
namespace {

// The six face directions with two in-face axes each, ordered so that (v x u) = normal: the
// corners bottom-left, top-left, top-right then wind clockwise seen from outside.
struct FaceDir {
    int dx, dy, dz;
    Vector3 n, u, v;
};
// In the first row v x u is Y x Z = X, the normal. Negating just one axis would reverse that
// face's winding.
constexpr FaceDir kFaces[6] = {
    {1, 0, 0, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {-1, 0, 0, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {0, 1, 0, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {0, -1, 0, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {0, 0, 1, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {0, 0, -1, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
};

}  // namespace

// Negative sizes become zero, giving an empty grid; cast to size_t unclamped, they would turn into
// huge counts.
ChunkMesh::ChunkMesh(int sizeX, int sizeY, int sizeZ, float cellSize, Vector3 origin)
    : nx(std::max(0, sizeX)), ny(std::max(0, sizeY)), nz(std::max(0, sizeZ)), size(cellSize), start(origin) {
    const size_t count = static_cast<size_t>(nx) * static_cast<size_t>(ny) * static_cast<size_t>(nz);
    cells.assign(count, 0);
    colors.assign(count, Color::white());
    built->name = "ChunkMesh";
}

Vector3 ChunkMesh::CellCenter(int x, int y, int z) const {
    return start + Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)} * size;
}

bool ChunkMesh::GetCell(int x, int y, int z) const {
    // The bounds test must come first: Rebuild asks for neighbours at -1 and at the grid's size,
    // and relies on them reading as empty.
    return Inside(x, y, z) && cells[static_cast<size_t>(Index(x, y, z))];
}

void ChunkMesh::SetCell(int x, int y, int z, bool filled) {
    if (!Inside(x, y, z)) return;
    uint8_t& c = cells[static_cast<size_t>(Index(x, y, z))];
    // Writing the value a cell already has leaves the mesh clean and saves a rebuild.
    if (c == static_cast<uint8_t>(filled)) return;
    c = static_cast<uint8_t>(filled);
    dirty = true;
}

void ChunkMesh::SetCell(int x, int y, int z, bool filled, Color color) {
    if (!Inside(x, y, z)) return;
    Color& c = colors[static_cast<size_t>(Index(x, y, z))];
    // The colour is stored even if the cell is empty or being cleared, so filling it later without
    // a colour brings this one back.
    if (!(c == color)) {
        c = color;
        dirty = true;
    }
    SetCell(x, y, z, filled);
}

Color ChunkMesh::GetCellColor(int x, int y, int z) const {
    return Inside(x, y, z) ? colors[static_cast<size_t>(Index(x, y, z))] : Color::white();
}

void ChunkMesh::Fill(bool filled) {
    std::fill(cells.begin(), cells.end(), static_cast<uint8_t>(filled));
    dirty = true;
}

// Counting ones is enough because writes store a bool cast to 0 or 1.
int ChunkMesh::FilledCount() const { return static_cast<int>(std::count(cells.begin(), cells.end(), uint8_t{1})); }

const std::shared_ptr<Mesh>& ChunkMesh::mesh() {
    if (dirty) Rebuild();
    return built;
}

void ChunkMesh::Rebuild() {
    dirty = false;
    Mesh& m = *built;
    m.positions.clear();
    m.normals.clear();
    m.uvs.clear();
    m.colors.clear();
    m.indices.clear();
    faces = 0;
    const float h = size * 0.5f;
    // x runs innermost to match Index, so the arrays are read in memory order.
    for (int y = 0; y < ny; ++y)
        for (int z = 0; z < nz; ++z)
            for (int x = 0; x < nx; ++x) {
                if (!cells[static_cast<size_t>(Index(x, y, z))]) continue;
                const Vector3 c = CellCenter(x, y, z);
                const Color col = colors[static_cast<size_t>(Index(x, y, z))];
                for (const FaceDir& f : kFaces) {
                    // A filled neighbour hides the shared face from both sides: two touching cells
                    // yield 10 faces, not 12.
                    if (GetCell(x + f.dx, y + f.dy, z + f.dz)) continue;
                    const Vector3 fc = c + f.n * h, u = f.u * h, v = f.v * h;
                    // Taken before the corners are appended, so the indices point at this face's
                    // own four vertices; the second face has base 4 and uses 4, 5, 6 and 4, 6, 7.
                    // Corners aren't shared between faces because normals and colours can differ.
                    const auto base = static_cast<uint32_t>(m.positions.size());
                    m.positions.insert(m.positions.end(), {fc - u - v, fc - u + v, fc + u + v, fc + u - v});
                    m.normals.insert(m.normals.end(), {f.n, f.n, f.n, f.n});
                    m.uvs.insert(m.uvs.end(), {Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}});
                    m.colors.insert(m.colors.end(), {col, col, col, col});
                    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
                    ++faces;
                }
            }
    // Comes after all arrays are filled, so the change is signalled for the finished mesh, even
    // one with no faces.
    m.MarkChanged();
}

}  // namespace engine
