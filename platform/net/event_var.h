#pragma once

#include <functional>
#include <string>

namespace Tarkel::Jobyard {

// Returns a game value as JSON text ("true", "3", "\"dirt1\"").
using GetValueFromGame = std::function<std::string()>;

// One value the progress events report: sent as event `jsonTitle` with the member `jsonProp`.
struct EventVar {
    GetValueFromGame getFunction;
    std::string jsonTitle;
    std::string jsonProp;

    EventVar(std::string jsonTitle_, std::string jsonProp_, GetValueFromGame getFunction_)
        : getFunction(std::move(getFunction_)), jsonTitle(std::move(jsonTitle_)), jsonProp(std::move(jsonProp_)) {}
};

}  // namespace Tarkel::Jobyard
