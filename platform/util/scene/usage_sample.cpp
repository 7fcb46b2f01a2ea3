/*
 * Takes a label and a button through a permission request: VerifyLocationActive shows the waiting
 * text and locks the button, and SampleCallback shows the answer. The first does not call the
 * second, so the answer has to come from outside.
 */
#include "platform/util/scene/usage_sample.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(UsageSample);

void UsageSample::VerifyLocationActive() {
    engine::Log::Info("VerifyPermission()");
    if (engine::Text* label = _text.Get())
        label->text = "Verifying camera permission...";
    else
        engine::Log::Warning("Link UI Text in the Inspector.");
    if (engine::Button* button = _button.Get())
        button->interactable = false;
    else
        engine::Log::Warning("Link UI Button in the Inspector.");
}

void UsageSample::SampleCallback(std::string permissionWasGranted) {
    engine::Log::Info("Callback.permissionWasGranted = " + permissionWasGranted);
    engine::Text* label = _text.Get();
    // The comparison is case-sensitive, so "True" counts as a refusal.
    if (permissionWasGranted == "true") {
        if (label) label->text = "You can now use the camera";
        // Returning here leaves the button locked after a grant; a refusal unlocks it for another
        // try.
        return;
    }
    if (label) label->text = "Please active camera access in Settings.";
    if (engine::Button* button = _button.Get()) button->interactable = true;
}

}  // namespace Tarkel::Jobyard
