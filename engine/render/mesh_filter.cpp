/*
 * Resolves a filter's mesh name through the MeshLibrary and keeps the result until the name
 * changes. Setting a mesh or asking for a private copy fills the same cache, and the MeshRenderer
 * on the same object is told so it can list itself as changed.
 */
#include "engine/render/mesh_filter.h"

#include <set>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

GB_REGISTER_COMPONENT(MeshFilter);

// ownsMesh is left false: both filters now point at one mesh, so the copy's first mesh() call must
// clone it before editing.
MeshFilter::MeshFilter(const MeshFilter& other)
    : Component(other),
      meshName(other.meshName),
      cached(other.cached),
      cachedName(other.cachedName),
      resolved(other.resolved) {}

const std::shared_ptr<Mesh>& MeshFilter::sharedMesh() const {
    if (resolved && cachedName == meshName.get()) return cached;
    resolved = true;
    cachedName = meshName;
    cached = meshName->empty() ? nullptr : MeshLibrary::Find(meshName.get());
    if (!cached && !meshName->empty()) {
        static std::set<std::string, std::less<>> warned;
        if (warned.insert(meshName).second) Log::Warning("Mesh " + meshName.get() + " not found");
    }
    return cached;
}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> m) {
    meshName = m ? m->name : std::string();
    cachedName = meshName;
    cached = std::move(m);
    resolved = true;
    ownsMesh = false;
    NoteRendererChanged();
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    auto current = sharedMesh();
    if (!current || ownsMesh) return current;
    auto copy = std::make_shared<Mesh>(*current);
    SetSharedMesh(copy);
    // Set last, because SetSharedMesh clears the flag.
    ownsMesh = true;
    return copy;
}

void MeshFilter::NoteRendererChanged() const {
    if (MeshRenderer* r = GetComponent<MeshRenderer>()) r->NoteChanged();
}

void MeshFilter::OnEnable() { NoteRendererChanged(); }
void MeshFilter::OnDisable() { NoteRendererChanged(); }

}  // namespace engine
