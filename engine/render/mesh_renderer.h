#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/watched.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"

namespace engine {

// Draws the mesh of the object's MeshFilter with a material. Disabling the renderer hides the
// object; renderers sharing a mesh and a material are drawn together in one batch.
class MeshRenderer : public Component {
    GB_COMPONENT(MeshRenderer, Component)
public:
    // Scene files call this field "material": a name in the MaterialLibrary ("" = default).
    // The fields are Watched: the renderer compares them with its kept batches only after a write.
    Watched<std::string, WatchedBy::Renderer> materialName;
    Watched<bool, WatchedBy::Renderer> castShadows = true;
    Watched<bool, WatchedBy::Renderer> receiveShadows = true;
    void VisitFields(FieldVisitor& v) override {
        Super::VisitFields(v);
        VisitField(v, "material", materialName);
        VisitField(v, "castShadows", castShadows);
        VisitField(v, "receiveShadows", receiveShadows);
    }

    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other);
    ~MeshRenderer() override;

    // The material drawn: the one set last, else the named shared one (or the default).
    const std::shared_ptr<Material>& sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material, a copy of the shared one made on the first call: changing
    // it (material()->color = ...) changes only this renderer.
    std::shared_ptr<Material> material();

    // Shows a texture from the TextureLibrary on this renderer's own material ("" for none).
    void SetMainTexture(const std::string& textureName);

    // The MeshFilter on the same object, or nullptr. Valid for the current frame.
    MeshFilter* filter() const;

    // Every enabled renderer on an active object, in no particular order. Valid for the
    // current frame.
    static const std::vector<MeshRenderer*>& All();

    void OnEnable() override;
    void OnDisable() override;

    // Lists this renderer for the frame builder that keeps batches: its mesh, material or
    // enabled state may have changed in a way no Watched field shows (its filter came or went).
    void NoteChanged();

    // This renderer's entry in the builder that keeps batches, named by that builder's epoch.
    struct KeptEntry {
        uint64_t epoch = 0;
        uint32_t index = 0;
    };

private:
    friend class RenderFrameBuilder;
    // While a builder keeps batches, renderers list their changes and their destruction for it.
    static void RecordChanges(bool on);
    // Hands over the renderers listed since the last call, each once (valid for this frame).
    static void TakeChanged(std::vector<MeshRenderer*>& out);
    // Hands over the entries of the renderers destroyed since the last call.
    static void TakeGone(std::vector<KeptEntry>& out);

    KeptEntry kept;
    // Frame builds the transform has been still for, and its world version when last seen,
    // for merging still cubes (kept by the builder that keeps batches, read by any other).
    int stillFrames = 0;
    uint64_t seenWorldVersion = 0;
    // Place in the list of changed renderers, or -1.
    int changedIndex = -1;

    mutable std::shared_ptr<Material> cached;
    mutable std::string cachedName;
    mutable bool resolved = false;
    bool ownsMaterial = false;
    mutable Handle<MeshFilter> filterHandle;
    int listIndex = -1;
};

}  // namespace engine
