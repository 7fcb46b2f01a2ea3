#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/sprites/sprite_shape.h"

namespace engine {

// Sprites by name. "White" (a solid rectangle) is always there; the rest comes from
// content/ui/sprites.json, read on first use.
class SpriteRegistry {
public:
    struct [[nodiscard]] LoadResult {
        bool ok = false;
        int loaded = 0;
        // One line per rejected entry or file problem (also written to the log as warnings).
        std::vector<std::string> problems;
    };

    // Adds or replaces a sprite.
    static void Register(std::string name, const SpriteShape& shape);
    // nullptr when there is no such sprite; the empty name means the solid rectangle.
    static const SpriteShape* Find(std::string_view name);
    static bool Has(std::string_view name) { return Find(name) != nullptr; }
    static std::vector<std::string> Names();

    // Reads a sprite file, adding its valid entries. A file that cannot be read or parsed adds
    // nothing and reports why; entries with errors are skipped one by one.
    static LoadResult LoadFile(const std::string& path);
    static LoadResult LoadJson(std::string_view text, std::string_view sourceName);
    // The file in the content folder ($GB_CONTENT_DIR, else ./content): ui/sprites.json.
    static std::string DefaultPath();
    // Loads the default file once (Find does this on first use).
    static void EnsureLoaded();
    // Back to the built-in sprites only; the next Find reloads the default file.
    static void Reset();
};

}  // namespace engine
