#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "platform/net/badge.h"

namespace Tarkel::Jobyard {

// Holds awarded badges until the badge pop-up has shown them. Each badge's picture is fetched
// first, so badges enter the queue in the order their pictures arrive. Lives on a scene object
// that survives scene loads ("BadgeControllerGhost"); the queue is in memory only.
class BadgeController : public engine::Component {
    GB_COMPONENT(BadgeController, engine::Component)

public:
    static inline engine::Handle<BadgeController> instance;
    // True while a badge picture is being fetched.
    static inline bool loadingBadges = false;

    std::vector<std::shared_ptr<Badge>> currentBadgesQueue;  // oldest first

    static void CreateInstance();
    // Queues a badge once its picture is fetched; an imageURL without "http" names a built-in
    // texture.
    static void AddNewBadge(const std::string& title, const std::string& desc, const std::string& title_sp,
                            const std::string& desc_sp, const std::string& imageURL);
    // The oldest queued badge (it stays queued), or none.
    static std::shared_ptr<Badge> GetLatestBadge();
    static void ConfirmedViewedBadge(const std::shared_ptr<Badge>& badge);
    static bool CheckForQueuedBadges();

private:
    engine::Routine loadBadgeImage(std::shared_ptr<Badge> badge, std::string imageURL);
};

}  // namespace Tarkel::Jobyard
