#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

// Triangle geometry in local space: parallel vertex arrays and a triangle list. Front faces
// wind clockwise as seen from outside (left-handed, like the rest of the engine). Normals, uvs
// and colours are optional; when present they hold one entry per position.
class Mesh {
public:
    Mesh();
    // A copy is a new mesh with its own id (the renderer uploads it separately).
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;

    // Call after editing the arrays: recomputes the bounds and tells renderers to upload again.
    void MarkChanged();
    // Smooth normals from the triangles (area weighted); call MarkChanged afterwards.
    void RecalculateNormals();
    void Clear();

    int vertexCount() const { return static_cast<int>(positions.size()); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Local-space axis-aligned bounds, as of the last MarkChanged.
    Vector3 boundsMin() const { return bMin; }
    Vector3 boundsMax() const { return bMax; }

    // Unique for the life of the process; the renderer keys its buffers by it.
    uint64_t Id() const { return id; }
    // Grows with every MarkChanged.
    uint64_t Version() const { return version; }

    // Empty when the arrays are consistent, else what is wrong (index out of range, an optional
    // array of the wrong length, a triangle list not a multiple of three).
    std::string Validate() const;

    // The built-in primitives: "cube" (1 m, centred), "sphere" (1 m across), "cylinder" and
    // "capsule" (1 m across, 2 m tall along Y, centred), "wedge" (a 1 m ramp rising towards -Z:
    // a full bottom, a vertical back face at z = -0.5 and a slope facing up and forward), "plane"
    // (10 m square on XZ facing +Y) and "quad" (1 m square on XY facing -Z, towards a camera
    // looking along +Z). Shared: do not edit; copy first. nullptr for an unknown name.
    static std::shared_ptr<Mesh> Primitive(std::string_view name);

private:
    uint64_t id = 0;
    uint64_t version = 1;
    Vector3 bMin, bMax;
};

// Meshes by name, for scene files: the primitives plus meshes that code builds and registers
// (the excavator's parts, the dirt chunks).
class MeshLibrary {
public:
    // Registers (or replaces) a mesh under its name.
    static void Register(std::string name, std::shared_ptr<Mesh> mesh);
    // The mesh with that name (primitives included), or nullptr.
    static std::shared_ptr<Mesh> Find(std::string_view name);
    // Forgets the registered meshes (the primitives stay).
    static void Clear();
};

}  // namespace engine
