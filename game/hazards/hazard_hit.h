#pragma once
#include <string_view>

#include "engine/math/vector.h"

namespace engine {
class Animator;
class Collider;
class Component;
}  // namespace engine

namespace game {

// What the job-site hazards share: the excavator's colliders are tagged "Player", the hoe-ram
// bit "Bit"; a damaging hit counts against the level's damage star and makes the guide
// character raise an exclamation (ScoreManager::CountDamage).
namespace hazard {

inline constexpr std::string_view PlayerTag = "Player";
inline constexpr std::string_view BitTag = "Bit";

// The guide's exclamation, if the level has a guide and it is not speaking.
void ExclaimIfGuideIdle();
// The animation controller of the parent's scene object (or the nearest above it), as the
// hazards that animate the object they sit under take it on creation; nullptr at the root.
engine::Animator* ParentAnimator(const engine::Component& hazard);
// Where a machine part touched a hazard: the centre of the overlap of the hazard's first
// collider and the part's bounds (the part's centre when the hazard has no collider).
engine::Vector3 ContactPoint(const engine::Component& hazard, const engine::Collider& part);
// A damaging hit at the contact of part with hazard (ScoreManager::CountDamage).
void CountDamageAt(const engine::Component& hazard, const engine::Collider& part, float amount, bool guideIdleOnly);
// Fires an animation trigger, if there is an animator.
void Trigger(engine::Animator* animator, std::string_view trigger);
// Plays a sound of the scene's audio manager, if the scene has one.
void PlaySound(std::string_view name);
// Freezes the excavator rig for the rest of the scene.
void FreezeRig();

}  // namespace hazard
}  // namespace game
