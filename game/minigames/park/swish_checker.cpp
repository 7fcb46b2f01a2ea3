/*
 * Turns a ball's entry into the trigger into calls to a list of subscribers, in the order they
 * subscribed. Each subscriber gets a token and hands it back to leave.
 */
#include "game/minigames/park/swish_checker.h"

#include <utility>

#include "engine/core/component_registry.h"
#include "engine/physics/collider.h"

namespace game {

GB_REGISTER_COMPONENT(SwishChecker);

int SwishChecker::Subscribe(Callback callback) {
    // The counter is raised before use, so tokens start at 1.
    swish.push_back({++lastToken, std::move(callback)});
    return lastToken;
}

void SwishChecker::Unsubscribe(int token) {
    std::erase_if(swish, [token](const Entry& entry) { return entry.token == token; });
}

void SwishChecker::RaiseSwish() {
    // A subscriber may unsubscribe while the callbacks run.
    const std::vector<Entry> current = swish;
    for (const Entry& entry : current) entry.callback();
}

void SwishChecker::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Basketball")) RaiseSwish();
}

}  // namespace game
