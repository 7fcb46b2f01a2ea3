#pragma once
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/events/ui_event.h"
#include "game/minigames/arcade/balloon_event.h"
#include "game/minigames/arcade/balloon_type.h"

namespace game {

// One balloon of the arcade (target, bomb, gold, time or power-up). The drum cutter (tagged
// "Player") or a tesla explosion (tagged "Tesla") entering its trigger volume pops it: the pop
// animation, particles and sound, the pop event, and a points popup that flies to the score.
// Anything tagged "BalloonJiggler" only wobbles it.
class BalloonController : public engine::Component {
    GB_COMPONENT(BalloonController, engine::Component)
public:
    // Found on creation on this object or its nearest ancestor with one.
    engine::Handle<engine::Animator> animator;
    BalloonType balloonType = BalloonType::Target;
    // Points scored; for a time balloon the seconds its popup shows.
    int pointValue = 0;
    // Raised when a collider pops the balloon.
    BalloonEvent onPop;
    // Raised when the balloon is removed without having been popped.
    engine::UIEvent<> additionalOnPopActions;
    engine::Handle<engine::ParticleSystem> popParticles;
    bool popped = false;
    // No animation state is played on pop.
    bool ignoreParentAnimator = false;
    // Tesla explosions pass through it.
    bool ignoreExplosions = false;
    // The whole balloon assembly, removed when the balloon goes.
    engine::Handle<engine::SceneObject> parentToDestroy;
    // Removal after an unpopped pop waits 10 s (something falls out of it) instead of 0.5 s.
    bool presentNeedsTimeToFall = false;
    // UI popup showing the points, made on pop under "PopupUIArea"; optional.
    engine::Handle<engine::SceneObject> hitPopupTemplate;
    // The popup this balloon keeps placed over itself (until the popup's flight starts).
    engine::Handle<engine::RectTransform> spawnedHitPopup;
    // Where the popup is anchored; the balloon itself when unset.
    engine::Handle<engine::Transform> popupSpawnPoint;
    // Found on creation on this object; may be absent.
    engine::Handle<engine::AudioSource> audioSource;
    GB_FIELDS(balloonType, pointValue, additionalOnPopActions, popParticles, popped, ignoreParentAnimator,
              ignoreExplosions, parentToDestroy, presentNeedsTimeToFall, hitPopupTemplate, popupSpawnPoint)
    GB_METHODS(DestroyOffTopOfWorld, PlaySound)

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void LateUpdate() override;

    // Removes the balloon: a popped one at once; an unpopped one pops with its effects and goes
    // after 0.5 s (10 s when presentNeedsTimeToFall), silent when it went off the top.
    void DestroyBalloon(bool wentOffTop);
    void DestroyOffTopOfWorld() { DestroyBalloon(true); }
    // Plays the balloon's own sound at a slightly random pitch.
    void PlaySound();

    // The popup text for a pop: "+10", or "+5s" for a time balloon.
    static std::string PopupText(BalloonType type, int points);
    // Puts a UI rectangle at the main camera's screen point of a world position.
    static void PlaceOnScreen(engine::RectTransform& rect, engine::Vector3 world);

private:
    void Pop(bool byPlayer);
    void SpawnHitPopup();
    engine::Routine RemoveAfter(float seconds);
};

}  // namespace game
