/*
 * Fills the banner's two lines, shows its panel and, on request, starts a routine that hides it
 * after showTime.
 */
#include "platform/ui/jy_message_banner.h"

#include "engine/core/component_registry.h"

namespace Tarkel::Jobyard::UI {

GB_REGISTER_COMPONENT(JYMessageBanner);

void JYMessageBanner::ShowMessage(const std::string& mainTextKey, const std::string& subTextKey, bool autoHide,
                                  bool useKeyForSub) {
    if (main) main->SetKey(mainTextKey);
    if (useKeyForSub) {
        if (sub) {
            sub->suppress = false;
            sub->SetKey(subTextKey);
        }
    } else {
        // Plain text goes straight to the label, so the localised component is suppressed first;
        // the key branch lifts that again before it sets its key.
        if (sub) sub->suppress = true;
        if (subTextLabel) subTextLabel->text = subTextKey;
    }
    if (thisPanel) thisPanel->Show();
    if (autoHide) StartRoutine(hideTimer());
}

void JYMessageBanner::Hide() {
    if (thisPanel) thisPanel->Hide();
}

engine::Routine JYMessageBanner::hideTimer() {
    co_await engine::Seconds(showTime);
    Hide();
}

}  // namespace Tarkel::Jobyard::UI
