#pragma once
#include <string_view>

namespace Tarkel::Jobyard {

// The camera-permission request of another mobile platform; nothing to ask for on this one.
class iOSCameraPermission {
public:
    // Would answer callbackName on the object named gameObjectName; does nothing here.
    static void VerifyLocationActive(std::string_view gameObjectName, std::string_view callbackName) {
        (void)gameObjectName;
        (void)callbackName;
    }
};

}  // namespace Tarkel::Jobyard
