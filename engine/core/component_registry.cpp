/*
 * Keeps one table from type name to factory, built on first use so that registrations made during
 * static initialisation of other sources find it ready.
 */
#include "engine/core/component_registry.h"

#include <map>

#include "engine/core/component.h"

namespace engine {
namespace {

// std::less<> lets a string_view be looked up without building a std::string.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
    return factories;
}

}  // namespace

// Adding a name again replaces its earlier factory.
void ComponentRegistry::Add(std::string name, Factory factory) { Factories()[std::move(name)] = std::move(factory); }

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    auto it = Factories().find(name);
    return it == Factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view name) { return Factories().contains(name); }

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [name, factory] : Factories()) names.push_back(name);
    return names;
}

}  // namespace engine
