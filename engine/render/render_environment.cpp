/*
 * Keeps a list of the enabled environment components and answers with the settings of the one at
 * its front. Enabling appends a component unless it is already listed, and disabling erases it, so
 * the next in line takes over.
 */
#include "engine/render/render_environment.h"

#include <algorithm>

#include "engine/core/component_registry.h"

namespace engine {

GB_REGISTER_COMPONENT(RenderEnvironment);

EnvironmentSettings RenderEnvironment::Settings() const {
    return {ambientLight, skyTopColor, skyHorizonColor,  skyGroundColor,
            fog,          fogColor,    fogStartDistance, fogEndDistance};
}

namespace {
std::vector<RenderEnvironment*>& List() {
    static std::vector<RenderEnvironment*> list;
    return list;
}
}  // namespace

EnvironmentSettings RenderEnvironment::Current() {
    if (!List().empty()) return List().front()->Settings();
    return {};
}

void RenderEnvironment::OnEnable() {
    if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}

void RenderEnvironment::OnDisable() { std::erase(List(), this); }

}  // namespace engine
