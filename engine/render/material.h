#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/field_visitor.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"

namespace engine {

// How a surface combines with what is behind it.
GB_ENUM(MaterialBlend, Opaque, Transparent, Additive)

// How a surface looks: a colour (its alpha is the opacity), an optional texture multiplied in,
// an emissive colour that glows regardless of light, and the blend. Shared materials come
// from content/materials.json by name; a renderer's own instance is a Clone.
class Material {
public:
    Material();
    // A copy is a new material with its own id (batched separately).
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    std::string name;
    Color color = Color::white();
    // Added to the lit colour; alpha is ignored.
    Color emission = Color::black();
    std::shared_ptr<Texture> mainTexture;
    Vector2 mainTextureScale{1, 1};
    Vector2 mainTextureOffset{0, 0};
    MaterialBlend blend = MaterialBlend::Opaque;
    // Ignores lights and shadows (signs, sky props).
    bool unlit = false;
    // Draws both sides (thin planes, ribbons).
    bool doubleSided = false;

    // Drawn in the transparent pass: not opaque, or a colour alpha below 1.
    bool IsTransparent() const { return blend != MaterialBlend::Opaque || color.a < 0.999f; }
    // A new material with the same values (a renderer's own instance).
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    uint64_t Id() const { return id; }

private:
    uint64_t id = 0;
};

// The shared materials of the game, by name. The first lookup loads content/materials.json
// (or the file given to SetFile); unknown names fall back to the default material.
class MaterialLibrary {
public:
    // The material with that name, or nullptr.
    static std::shared_ptr<Material> Find(std::string_view name);
    // The material with that name, or the default one with a warning (once per name).
    static std::shared_ptr<Material> Get(std::string_view name);
    // The light grey material renderers use when they name none.
    static std::shared_ptr<Material> Default();
    static void Register(std::shared_ptr<Material> material);

    // Reads a materials file: a JSON object of name -> {"color", "emission", "texture",
    // "textureScale", "textureOffset", "blend", "unlit", "doubleSided"}. Colours are [r, g, b(, a)]
    // in 0..1 or "#RRGGBB(AA)". Bad entries are skipped with a warning; false when the file
    // cannot be read or parsed at all.
    [[nodiscard]] static bool LoadFile(const std::string& path);
    [[nodiscard]] static bool LoadJson(std::string_view text, std::string_view sourceName);
    // The file the first lookup loads; default: materials.json in the content folder.
    static void SetFile(std::string path);
    // Forgets every material; the next lookup loads the file again.
    static void Reset();
};

}  // namespace engine
