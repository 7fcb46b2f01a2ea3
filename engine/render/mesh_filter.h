#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/watched.h"
#include "engine/render/mesh.h"

namespace engine {

// Which mesh an object's MeshRenderer draws: a name from the MeshLibrary (the primitives
// "cube", "sphere", ... or a registered mesh) or a mesh set from code.
class MeshFilter : public Component {
    GB_COMPONENT(MeshFilter, Component)
public:
    // Scene files call this field "mesh". Watched, as the renderer's kept batches are.
    Watched<std::string, WatchedBy::Renderer> meshName;
    void VisitFields(FieldVisitor& v) override {
        Super::VisitFields(v);
        VisitField(v, "mesh", meshName);
    }

    MeshFilter() = default;
    MeshFilter(const MeshFilter& other);

    // The shared mesh (the named one, or the one set last); nullptr when the name is unknown.
    const std::shared_ptr<Mesh>& sharedMesh() const;
    // Draws this mesh; the name becomes the mesh's name.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    // This filter's own copy of the mesh, made on the first call, safe to edit (call
    // MarkChanged after editing). nullptr when there is no mesh.
    std::shared_ptr<Mesh> mesh();

    // A filter coming or going changes what the object's renderer draws.
    void OnEnable() override;
    void OnDisable() override;

private:
    void NoteRendererChanged() const;

    mutable std::shared_ptr<Mesh> cached;
    mutable std::string cachedName;
    mutable bool resolved = false;
    bool ownsMesh = false;
};

}  // namespace engine
