/*
 * Keeps a list of the tagged balls in contact with its object, fed alike by trigger and collision
 * events. Enter and stay both go through Add, exit goes through Remove, and Update clears out
 * balls that vanished without an exit event. The list's size is the count PachinkoController
 * reads.
 */
#include "game/minigames/bonus/pachinko_miss_counter.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

namespace game {

GB_REGISTER_COMPONENT(PachinkoMissCounter);

namespace {
constexpr const char* BallTag = "RockGrab";
}

void PachinkoMissCounter::Add(engine::SceneObject* ball) {
    if (!ball || !ball->CompareTag(BallTag)) return;
    // Stay events repeat for as long as contact lasts, so a ball already listed must not be added
    // again: one ball reported ten times still counts as 1.
    const bool known = std::any_of(collectedBalls.begin(), collectedBalls.end(),
                                   [ball](const engine::Handle<engine::SceneObject>& h) { return h.Get() == ball; });
    if (!known) collectedBalls.emplace_back(ball);
}

void PachinkoMissCounter::Remove(engine::SceneObject* ball) {
    // No tag check is needed, as only tagged balls get into the list.
    if (!ball) return;
    auto it = std::find_if(collectedBalls.begin(), collectedBalls.end(),
                           [ball](const engine::Handle<engine::SceneObject>& h) { return h.Get() == ball; });
    if (it != collectedBalls.end()) collectedBalls.erase(it);
}

void PachinkoMissCounter::OnTriggerEnter(engine::Collider& other) { Add(&other.sceneObject()); }
void PachinkoMissCounter::OnTriggerStay(engine::Collider& other) { Add(&other.sceneObject()); }
void PachinkoMissCounter::OnTriggerExit(engine::Collider& other) { Remove(&other.sceneObject()); }
void PachinkoMissCounter::OnCollisionEnter(const engine::Collision& collision) { Add(collision.sceneObject); }
void PachinkoMissCounter::OnCollisionStay(const engine::Collision& collision) { Add(collision.sceneObject); }
void PachinkoMissCounter::OnCollisionExit(const engine::Collision& collision) { Remove(collision.sceneObject); }

void PachinkoMissCounter::Update() {
    // Runs from the back because erasing shifts only the later entries, which have been checked
    // already: with three entries it visits 2, 1, 0. An empty list ends the loop at once, before
    // the unsigned index could be used.
    for (size_t i = collectedBalls.size(); i-- > 0;)
        if (!collectedBalls[i].Get()) collectedBalls.erase(collectedBalls.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace game
