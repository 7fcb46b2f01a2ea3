#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The 32 object layers (SceneObject::layer) by name, and bit masks of them for ray casts,
// overlap queries and the collision matrix. Content names the layers at start-up; the built-in
// names are 0 "Default", 2 "Ignore Raycast" and 5 "UI".
class LayerMask {
public:
    static constexpr int LayerCount = 32;
    static constexpr int Everything = -1;
    static constexpr int Nothing = 0;

    // The lowest layer called name, or -1 when no layer is.
    static int NameToLayer(std::string_view name);
    // The layer's name; empty for an unnamed layer or one outside 0..31.
    static std::string LayerToName(int layer);
    // The bit mask of the named layers. Unknown names add nothing and log a warning.
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);
    // Names a layer (an empty name clears it). False, with a warning, outside 0..31.
    static bool SetLayerName(int layer, std::string name);
    // Back to the built-in names only.
    static void ResetLayerNames();
    // The bit of one layer; 0 outside 0..31.
    static constexpr int Bit(int layer) {
        return layer >= 0 && layer < LayerCount ? static_cast<int>(1u << static_cast<unsigned>(layer)) : 0;
    }
};

}  // namespace engine
