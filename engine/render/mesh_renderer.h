#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"

namespace engine {

// Draws the mesh of the object's MeshFilter with a material. Disabling the renderer hides the
// object; renderers sharing a mesh and a material are drawn together in one batch.
class MeshRenderer : public Component {
    GB_COMPONENT(MeshRenderer, Component)
public:
    // Scene files call this field "material": a name in the MaterialLibrary ("" = default).
    std::string materialName;
    bool castShadows = true;
    bool receiveShadows = true;
    void VisitFields(FieldVisitor& v) override {
        Super::VisitFields(v);
        VisitField(v, "material", materialName);
        VisitField(v, "castShadows", castShadows);
        VisitField(v, "receiveShadows", receiveShadows);
    }

    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other);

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

private:
    friend class RenderFrameBuilder;
    // How long the transform has been still, for merging still cubes.
    uint64_t seenWorldVersion = 0;
    int stillFrames = 0;

    mutable std::shared_ptr<Material> cached;
    mutable std::string cachedName;
    mutable bool resolved = false;
    bool ownsMaterial = false;
    mutable Handle<MeshFilter> filterHandle;
    int listIndex = -1;
};

}  // namespace engine
