#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "engine/ui/widgets/text.h"
#include "platform/localization/tjy_localized_text.h"
#include "platform/ui/simple_panel.h"

namespace Tarkel::Jobyard::UI {

// A banner with a localised headline and a second line (a localised key, or plain text), which
// can hide itself after showTime seconds of scaled game time.
class JYMessageBanner : public engine::Component {
    GB_COMPONENT(JYMessageBanner, engine::Component)
public:
    engine::Handle<SimplePanel> thisPanel;
    engine::Handle<engine::Text> mainTextLabel;
    engine::Handle<engine::Text> subTextLabel;
    engine::Handle<TJYLocalizedText> main;
    engine::Handle<TJYLocalizedText> sub;
    float showTime = 3.0f;  // seconds of scaled game time
    GB_FIELDS(thisPanel, mainTextLabel, subTextLabel, main, sub, showTime)
    GB_METHODS(Hide)

    // useKeyForSub: subTextKey is a localisation key; otherwise it is shown as it is and stays
    // so through language switches. Each auto-hiding message starts its own timer.
    void ShowMessage(const std::string& mainTextKey, const std::string& subTextKey, bool autoHide, bool useKeyForSub);
    void Hide();

private:
    engine::Routine hideTimer();
};

}  // namespace Tarkel::Jobyard::UI
