/*
 * Shows awarded badges one at a time, either from the controller's queue or handed in by a caller.
 * currentBadge marks the one on show and holds back the queue until Continue is tapped.
 */
#include "platform/ui/jy_badge_popup.h"

#include "engine/core/component_registry.h"
#include "platform/localization/tjy_localization_manager.h"
#include "platform/net/badge_controller.h"

namespace Tarkel::Jobyard {
// The class belongs to the outer namespace, and its name in UI is only an alias, hence the
// separate block.
GB_REGISTER_COMPONENT(JobyardUIManager);
}  // namespace Tarkel::Jobyard

namespace Tarkel::Jobyard::UI {

GB_REGISTER_COMPONENT(JYBadgePopup);

void JYBadgePopup::Update() {
    // A badge still open, or a panel not yet closed, keeps the next one waiting.
    if (!showQueuedBadges || currentBadge || (popupPanel && popupPanel->showing)) return;
    if (BadgeController::instance && BadgeController::CheckForQueuedBadges()) {
        ShowBadge(BadgeController::GetLatestBadge(), false);
    }
}

void JYBadgePopup::ShowBadge(std::shared_ptr<Badge> newBadge, bool offline) {
    currentBadge = std::move(newBadge);
    if (!currentBadge) return;
    if (badgeImage) badgeImage->runtimeTexture = currentBadge->image;
    const TJYLocalizationManager* texts = TJYLocalizationManager::instance.Get();
    const bool spanish = texts && texts->GameLanguage() == Language::SPANISH;
    if (badgeTitleLabel) badgeTitleLabel->text = spanish ? currentBadge->title_sp : currentBadge->title;
    if (badgeDescLabel) badgeDescLabel->text = spanish ? currentBadge->desc_sp : currentBadge->desc;
    lastBadgeWasOfflineMode = offline;
    if (popupPanel) popupPanel->Show();
}

void JYBadgePopup::ContinueButton_OnTap() {
    // Confirming needs currentBadge, so it comes before the reset that lets Update take the next
    // badge.
    if (!lastBadgeWasOfflineMode && currentBadge) BadgeController::ConfirmedViewedBadge(currentBadge);
    currentBadge.reset();
    Hide();
}

void JYBadgePopup::Hide() {
    if (popupPanel) popupPanel->Hide();
}

}  // namespace Tarkel::Jobyard::UI
