/*
 * Fetches a picture for each awarded badge and then queues the badge for display. AddNewBadge
 * starts one loadBadgeImage routine per badge, and that routine appends to currentBadgesQueue when
 * it ends. A reader checks CheckForQueuedBadges, takes the front with GetLatestBadge, and passes
 * the same pointer to ConfirmedViewedBadge, which alone removes it.
 */
#include "platform/net/badge_controller.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/net/http_client.h"
#include "engine/net/net_system.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(BadgeController);

void BadgeController::CreateInstance() {
    if (instance) return;
    engine::SceneObject* ghost = engine::SceneObject::Create("BadgeControllerGhost");
    engine::DontDestroyOnLoad(ghost);
    BadgeController* controller = ghost->AddComponent<BadgeController>();
    controller->currentBadgesQueue.clear();
    instance = controller;
}

void BadgeController::AddNewBadge(const std::string& title, const std::string& desc, const std::string& title_sp,
                                  const std::string& desc_sp, const std::string& imageURL) {
    CreateInstance();
    // All four texts are strings, so the compiler cannot catch a swap: the order must match
    // Badge's constructor, English pair first.
    auto badge = std::make_shared<Badge>(title, desc, title_sp, desc_sp, nullptr);
    instance->StartRoutine(instance->loadBadgeImage(std::move(badge), imageURL));
}

// Both parameters are taken by value because they live on in the coroutine across its waits;
// references could outlast the caller's strings.
engine::Routine BadgeController::loadBadgeImage(std::shared_ptr<Badge> badge, std::string imageURL) {
    loadingBadges = true;
    // Matches anywhere in the text, so the name of a built-in texture must not contain "http".
    if (imageURL.find("http") != std::string::npos) {
        engine::NetSystem::Install();
        engine::HttpRequestPtr request = engine::HttpClient::Main().GetPicture(imageURL);
        while (!request->IsDone()) co_await engine::NextFrame();
        if (request->HasError()) {
            engine::Log::Warning("Problem downloading badge image: " + request->Error());
        } else if (const engine::RgbaImage* picture = request->Picture()) {
            badge->image = engine::Texture::FromPixels(picture->width, picture->height, picture->pixels, badge->title);
        }
    } else {
        badge->image = engine::TextureLibrary::Find(imageURL);
    }
    // Reached after a failed download too: the badge is then queued without an image, so the award
    // itself is not lost.
    currentBadgesQueue.push_back(badge);
    engine::Log::Info("Loaded new badge: " + badge->title);
    loadingBadges = false;
}

std::shared_ptr<Badge> BadgeController::GetLatestBadge() {
    CreateInstance();
    auto& queue = instance->currentBadgesQueue;
    if (queue.empty()) {
        engine::Log::Info("Found no badges: ");
        return nullptr;
    }
    engine::Log::Info("Found a badge: " + (queue.front() ? queue.front()->title : std::string()));
    return queue.front();
}

// Badges are compared by pointer, not by text, so a copy with the same title is not found and
// nothing is removed. With no controller there is no queue, so none is created.
void BadgeController::ConfirmedViewedBadge(const std::shared_ptr<Badge>& badge) {
    if (!instance) return;
    auto& queue = instance->currentBadgesQueue;
    auto found = std::find(queue.begin(), queue.end(), badge);
    if (queue.empty() || found == queue.end()) return;
    // Logged before the erase, because badge may refer to the very queue element being removed.
    engine::Log::Info("Confirmed: " + (badge ? badge->title : std::string("none")));
    queue.erase(found);
}

bool BadgeController::CheckForQueuedBadges() {
    CreateInstance();
    const auto& queue = instance->currentBadgesQueue;
    // A null entry at the front counts as no badge, even though the queue is not empty.
    return !queue.empty() && queue.front() != nullptr;
}

}  // namespace Tarkel::Jobyard
