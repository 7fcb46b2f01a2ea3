#pragma once
#include <string>

#include "engine/core/component.h"

namespace game {

// Writes one stored setting from a button: the key is chosen on the scene, the value by the
// button's binding.
class SetPlayerPref : public engine::Component {
    GB_COMPONENT(SetPlayerPref, engine::Component)
public:
    std::string key;
    GB_FIELDS(key)
    GB_METHODS(Set)

    // Stores value under key and writes the settings.
    void Set(int value);
};

}  // namespace game
