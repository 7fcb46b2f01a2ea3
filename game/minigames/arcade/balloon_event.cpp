/*
 * Keeps a balloon's listeners under rising ids and calls them on each pop.
 */
#include "game/minigames/arcade/balloon_event.h"

#include <algorithm>
#include <utility>

namespace game {

int BalloonEvent::AddListener(Listener listener) {
    listeners.push_back({++nextId, std::move(listener)});
    return nextId;
}

void BalloonEvent::RemoveListener(int id) {
    std::erase_if(listeners, [id](const Entry& e) { return e.id == id; });
}

void BalloonEvent::Invoke(BalloonController& balloon, bool byPlayer) const {
    // The copy lets a listener add or remove entries during the loop; one removed meanwhile is
    // still called.
    const std::vector<Entry> snapshot = listeners;
    for (const Entry& e : snapshot)
        if (e.listener) e.listener(balloon, byPlayer);
}

}  // namespace game
