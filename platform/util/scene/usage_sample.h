#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text.h"

namespace Tarkel::Jobyard {

// A sample screen for the camera-permission request of mobile platforms; on this platform no
// request is made and only the texts change.
class UsageSample : public engine::Component {
    GB_COMPONENT(UsageSample, engine::Component)
public:
    engine::Handle<engine::Button> _button;
    engine::Handle<engine::Text> _text;
    GB_FIELDS(_button, _text)
    GB_METHODS(VerifyLocationActive, SampleCallback)

    void VerifyLocationActive();
    // The platform's answer: exactly "true" means granted.
    void SampleCallback(std::string permissionWasGranted);
};

}  // namespace Tarkel::Jobyard
