#pragma once

#include <functional>

#include "platform/net/json_text.h"

namespace Tarkel::Net {

// What the account calls hand to the advertisement manager of the loaded scene. The manager
// (a platform UI component) sets `current` to a function that finds the live one.
class AdvertisementReceiver {
public:
    virtual ~AdvertisementReceiver() = default;
    // A player's profile has arrived.
    virtual void LogIn() = 0;
    virtual void LogOut() = 0;
    // The "data" object of an advertisement reply with code 12300.
    virtual void ProcessReturnData(const Json& data) = 0;

    // The live manager, or nullptr; valid for the current frame only.
    static inline std::function<AdvertisementReceiver*()> current;
    static AdvertisementReceiver* Current() { return current ? current() : nullptr; }
};

}  // namespace Tarkel::Net
