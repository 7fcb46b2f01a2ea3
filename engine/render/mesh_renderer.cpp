/*
 * Tracks which renderers are enabled, changed or destroyed, and resolves a renderer's material by
 * name with a cache. Enabling, disabling and setting a material go through NoteChanged, as do
 * calls from the object's MeshFilter; it lists the renderer while recording is on. The frame
 * builder drains the lists through TakeChanged and TakeGone. A renderer stores its own position in
 * the enabled and changed lists, so leaving one needs no search.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace engine {

GB_REGISTER_COMPONENT(MeshRenderer);

namespace {
std::vector<MeshRenderer*>& List() {
    static std::vector<MeshRenderer*> list;
    return list;
}
bool recording = false;
// Renderers changed since the keeping builder last looked (nullptr where one was destroyed).
std::vector<MeshRenderer*>& ChangedList() {
    static std::vector<MeshRenderer*> list;
    return list;
}
std::vector<MeshRenderer::KeptEntry>& GoneList() {
    static std::vector<MeshRenderer::KeptEntry> list;
    return list;
}
}  // namespace

MeshRenderer::~MeshRenderer() {
    // The slot is blanked, not erased, so the changedIndex of later entries stays right;
    // TakeChanged drops the nulls.
    if (changedIndex >= 0) ChangedList()[static_cast<size_t>(changedIndex)] = nullptr;
    if (recording && kept.epoch != 0) GoneList().push_back(kept);
}

void MeshRenderer::NoteChanged() {
    // A changedIndex of 0 or more means already listed, so repeated changes add one entry.
    if (!recording || changedIndex >= 0) return;
    changedIndex = static_cast<int>(ChangedList().size());
    ChangedList().push_back(this);
}

void MeshRenderer::RecordChanges(bool on) {
    recording = on;
    if (!on) {
        // Draining through TakeChanged also resets the listed changedIndex values to -1; a plain
        // clear would leave those renderers unable to list themselves again.
        std::vector<MeshRenderer*> changed;
        TakeChanged(changed);
        GoneList().clear();
    }
}

void MeshRenderer::TakeChanged(std::vector<MeshRenderer*>& out) {
    out.clear();
    out.swap(ChangedList());
    std::erase(out, nullptr);
    for (MeshRenderer* r : out) r->changedIndex = -1;
}

void MeshRenderer::TakeGone(std::vector<KeptEntry>& out) {
    out.clear();
    out.swap(GoneList());
}

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      materialName(other.materialName),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows),
      cached(other.cached),
      cachedName(other.cachedName),
      resolved(other.resolved) {}

const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() const {
    if (resolved && cachedName == materialName.get()) return cached;
    resolved = true;
    cachedName = materialName;
    cached = MaterialLibrary::Get(materialName.get());
    return cached;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (!m) m = MaterialLibrary::Default();
    materialName = m->name;
    cachedName = materialName;
    cached = std::move(m);
    resolved = true;
    ownsMaterial = false;
    NoteChanged();
}

std::shared_ptr<Material> MeshRenderer::material() {
    auto current = sharedMaterial();
    if (ownsMaterial) return current;
    auto copy = current->Clone();
    SetSharedMaterial(copy);
    ownsMaterial = true;
    return copy;
}

void MeshRenderer::SetMainTexture(const std::string& textureName) {
    material()->mainTexture = textureName.empty() ? nullptr : TextureLibrary::Find(textureName);
    NoteChanged();
}

MeshFilter* MeshRenderer::filter() const {
    if (MeshFilter* f = filterHandle.Get()) return f;
    MeshFilter* f = GetComponent<MeshFilter>();
    filterHandle = f;
    return f;
}

const std::vector<MeshRenderer*>& MeshRenderer::All() { return List(); }

void MeshRenderer::OnEnable() {
    if (listIndex >= 0) return;
    listIndex = static_cast<int>(List().size());
    List().push_back(this);
    NoteChanged();
}

void MeshRenderer::OnDisable() {
    if (listIndex < 0) return;
    auto& list = List();
    // The last entry fills the hole: removing A from A, B, C gives C, B, with C's listIndex now 0.
    // When this renderer is itself last, the -1 below must come after that assignment.
    MeshRenderer* last = list.back();
    list[static_cast<size_t>(listIndex)] = last;
    last->listIndex = listIndex;
    list.pop_back();
    listIndex = -1;
    NoteChanged();
}

}  // namespace engine
