/*
 * Keeps one process-wide table of layer names and converts between names, layer numbers and bit
 * masks. Lookups, renames and resets all go through Names(), so a rename affects later lookups but
 * not masks already built.
 */
#include "engine/physics/layer_mask.h"

#include <array>

#include "engine/base/log.h"

namespace engine {
namespace {

std::array<std::string, LayerMask::LayerCount> BuiltInNames() {
    std::array<std::string, LayerMask::LayerCount> names;
    names[0] = "Default";
    names[2] = "Ignore Raycast";
    names[5] = "UI";
    return names;
}

// The table is built on first call, so it is ready even for code running during static
// initialisation.
std::array<std::string, LayerMask::LayerCount>& Names() {
    static std::array<std::string, LayerMask::LayerCount> names = BuiltInNames();
    return names;
}

int MaskOf(std::string_view name) {
    const int layer = LayerMask::NameToLayer(name);
    if (layer < 0) {
        Log::Warning("LayerMask: no layer is called \"" + std::string(name) + "\"");
        // An unknown name adds no bits, so the other names in a GetMask call still count.
        return 0;
    }
    return LayerMask::Bit(layer);
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold "", so without this check an empty name would match layer 1.
    if (name.empty()) return -1;
    const auto& names = Names();
    // If two layers share a name, the lowest number wins.
    for (int i = 0; i < LayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= LayerCount) return {};
    return Names()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names) mask |= MaskOf(n);
    return mask;
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    int mask = 0;
    for (const std::string& n : names) mask |= MaskOf(n);
    return mask;
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= LayerCount) {
        Log::Warning("LayerMask: layer " + std::to_string(layer) + " is outside 0..31; \"" + name + "\" not set");
        return false;
    }
    Names()[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

void LayerMask::ResetLayerNames() { Names() = BuiltInNames(); }

}  // namespace engine
