#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/widgets/raw_image.h"
#include "engine/ui/widgets/text.h"
#include "platform/net/badge.h"
#include "platform/ui/jobyard_ui_manager.h"
#include "platform/ui/simple_panel.h"

namespace Tarkel::Jobyard::UI {

// The pop-up that shows a badge the platform awarded: its picture, title and description in the
// shown language. With showQueuedBadges it shows, one after another, every badge waiting in the
// badge controller's queue (a result scene's reply awards them).
class JYBadgePopup : public engine::Component {
    GB_COMPONENT(JYBadgePopup, engine::Component)
public:
    engine::Handle<JobyardUIManager> JYManager;
    engine::Handle<SimplePanel> popupPanel;
    engine::Handle<engine::RawImage> badgeImage;
    engine::Handle<engine::Text> badgeTitleLabel;
    engine::Handle<engine::Text> badgeDescLabel;
    bool showQueuedBadges = true;
    GB_FIELDS(JYManager, popupPanel, badgeImage, badgeTitleLabel, badgeDescLabel, showQueuedBadges)
    GB_METHODS(ContinueButton_OnTap, Hide)

    void Update() override;
    // offline: the badge stays queued after Continue (it was shown before the platform knew it).
    void ShowBadge(std::shared_ptr<Badge> newBadge, bool offline);
    void ContinueButton_OnTap();
    void Hide();

    const std::shared_ptr<Badge>& CurrentBadge() const { return currentBadge; }

private:
    std::shared_ptr<Badge> currentBadge;
    bool lastBadgeWasOfflineMode = false;
};

}  // namespace Tarkel::Jobyard::UI
