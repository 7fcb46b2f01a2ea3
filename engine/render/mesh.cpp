/*
 * Manages mesh data with its bounds and change counter, and a table of meshes by name. Assignment
 * and Clear replace the arrays and then call MarkChanged, which raises the version and measures
 * the bounds again. MeshLibrary searches its registered meshes before it turns to the built-in
 * primitives.
 */
#include "engine/render/mesh.h"

#include <atomic>
#include <map>

namespace engine {
namespace {

std::atomic<uint64_t> nextMeshId{1};

struct LibraryState {
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> meshes;
};

LibraryState& Library() {
    static LibraryState state;
    return state;
}

}  // namespace

Mesh::Mesh() : id(nextMeshId++) {}

// The copy gets its own id. Bounds are taken over because the positions are the same; version is
// not copied.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      colors(other.colors),
      indices(other.indices),
      id(nextMeshId++),
      bMin(other.bMin),
      bMax(other.bMax) {}

// Keeps this mesh's id and raises its version, so a change shows as the same id with a new
// version.
Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name = other.name;
    positions = other.positions;
    normals = other.normals;
    uvs = other.uvs;
    colors = other.colors;
    indices = other.indices;
    MarkChanged();
    return *this;
}

void Mesh::MarkChanged() {
    ++version;
    if (positions.empty()) {
        bMin = bMax = {};
        return;
    }
    // Starts from a real vertex; starting from zero would stretch the box to the origin.
    bMin = bMax = positions.front();
    for (const Vector3& p : positions) {
        bMin = Vector3::Min(bMin, p);
        bMax = Vector3::Max(bMax, p);
    }
}

// Sums face normals per vertex, then normalises. A cross product is twice the triangle's area
// long, so larger faces weigh more. Corners (0,0,0), (0,1,0), (1,0,0) give (0,0,-1).
void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vector3{});
    const size_t n = positions.size();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Triangles with an index past the positions are left out, which keeps the accesses below
        // in range.
        if (a >= n || b >= n || c >= n) continue;
        // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points outwards.
        const Vector3 face = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vector3& v : normals) v = v.normalized();
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    MarkChanged();
}

// Returns the first problem found, or an empty string when there is none. Normals, uvs and colours
// may be absent, but if present need one entry per position.
std::string Mesh::Validate() const {
    const size_t n = positions.size();
    if (indices.size() % 3 != 0) return "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    if (!normals.empty() && normals.size() != n) return "normals do not match the positions";
    if (!uvs.empty() && uvs.size() != n) return "uvs do not match the positions";
    if (!colors.empty() && colors.size() != n) return "colours do not match the positions";
    for (uint32_t i : indices)
        if (i >= n) return "index " + std::to_string(i) + " is out of range (" + std::to_string(n) + " vertices)";
    return {};
}

void MeshLibrary::Register(std::string name, std::shared_ptr<Mesh> mesh) {
    // Registering null removes the name.
    if (!mesh) {
        Library().meshes.erase(name);
        return;
    }
    Library().meshes[std::move(name)] = std::move(mesh);
}

// A registered mesh hides a primitive of the same name.
std::shared_ptr<Mesh> MeshLibrary::Find(std::string_view name) {
    auto& meshes = Library().meshes;
    if (auto it = meshes.find(name); it != meshes.end()) return it->second;
    return Mesh::Primitive(name);
}

void MeshLibrary::Clear() { Library().meshes.clear(); }

}  // namespace engine
