/*
 * Tracks enabled lights in a shared list of pointers it does not own, and scans it for the
 * strongest directional one.
 */
#include "engine/render/light.h"

#include <algorithm>

#include "engine/core/component_registry.h"

namespace engine {

GB_REGISTER_COMPONENT(Light);

namespace {
std::vector<Light*>& List() {
    static std::vector<Light*> list;
    return list;
}
}  // namespace

const std::vector<Light*>& Light::All() { return List(); }

Light* Light::Sun() {
    Light* best = nullptr;
    float bestPower = -1.0f;
    for (Light* l : List()) {
        if (l->type != LightType::Directional) continue;
        // Intensity 2 with colour (0.5, 0.25, 0) scores 1.
        const float power = l->intensity * std::max({l->color.r, l->color.g, l->color.b});
        // On a tie the light enabled first wins.
        if (power > bestPower) {
            best = l;
            bestPower = power;
        }
    }
    return best;
}

void Light::OnEnable() {
    // Enabling twice adds no duplicate.
    if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}

void Light::OnDisable() { std::erase(List(), this); }

}  // namespace engine
