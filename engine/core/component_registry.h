#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

// Component types by name, for scene files, prefabs and the inspector.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T>
    static bool Register(std::string_view name) {
        Add(std::string(name), [] { return std::make_unique<T>(); });
        return true;
    }
    static void Add(std::string name, Factory factory);
    // nullptr when no type has that name.
    static std::unique_ptr<Component> Create(std::string_view name);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
};

}  // namespace engine
