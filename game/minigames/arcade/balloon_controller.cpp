// A balloon pops once: the first cutter or explosion to reach its trigger volume switches the
// volume off, so a cutter that lingers inside never counts twice. The points popup stays over
// the balloon while it holds still (the delay of its flight tween) and then flies on its own to
// the display it belongs to, so the two never fight over the popup's position.
#include "game/minigames/arcade/balloon_controller.h"

#include "engine/base/random.h"
#include "engine/core/component_registry.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/widgets/text.h"
#include "platform/util/tween/tween_to_transform.h"

namespace game {

GB_REGISTER_COMPONENT(BalloonController);

void BalloonController::Awake() {
    animator = sceneObject().GetComponentInParent<engine::Animator>();
    audioSource = GetComponent<engine::AudioSource>();
}

std::string BalloonController::PopupText(BalloonType type, int points) {
    return "+" + std::to_string(points) + (type == BalloonType::Time ? "s" : "");
}

void BalloonController::PlaceOnScreen(engine::RectTransform& rect, engine::Vector3 world) {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vector3 screen = cam->WorldToScreenPoint(world);
    // Overlay canvases map world x and y to screen pixels.
    rect.transform().SetPosition({screen.x, screen.y, 0.0f});
}

void BalloonController::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("BalloonJiggler"))
        if (engine::Animator* anim = animator.Get()) anim->Play("ArmBobble", 1, 0.0f);
    const bool byPlayer = other.CompareTag("Player");
    if (!byPlayer && !(other.CompareTag("Tesla") && !ignoreExplosions)) return;
    if (popped) return;
    Pop(byPlayer);
}

void BalloonController::Pop(bool byPlayer) {
    popped = true;
    if (!ignoreParentAnimator)
        if (engine::Animator* anim = animator.Get()) {
            anim->Play("Idle", 1, 0.0f);
            anim->Play("Pop", 0, 0.0f);
        }
    if (engine::Collider* own = GetComponent<engine::Collider>()) own->SetEnabled(false);
    if (engine::ParticleSystem* particles = popParticles.Get()) particles->Play();
    onPop.Invoke(*this, byPlayer);
    PlaySound();
    SpawnHitPopup();
}

void BalloonController::SpawnHitPopup() {
    const engine::SceneObject* popupTemplate = hitPopupTemplate.Get();
    if (!popupTemplate) return;
    engine::SceneObject* area = engine::SceneObject::Find("PopupUIArea");
    if (!area) return;
    engine::SceneObject* popup = engine::Instantiate(*popupTemplate, &area->transform());
    engine::RectTransform* rect = popup->GetComponent<engine::RectTransform>();
    spawnedHitPopup = rect;
    if (engine::Text* label = popup->GetComponentInChildren<engine::Text>())
        label->text = PopupText(balloonType, pointValue);
    if (rect) PlaceOnScreen(*rect, popupSpawnPoint ? popupSpawnPoint->position() : transform().position());
    if (auto* flight = popup->GetComponent<Tarkel::Jobyard::TweenToTransform>()) {
        engine::SceneObject* display =
            engine::SceneObject::Find(balloonType == BalloonType::Time ? "MoreTimePopup" : "ScorerMain");
        flight->to = display ? &display->transform() : nullptr;
    }
}

void BalloonController::LateUpdate() {
    engine::RectTransform* rect = spawnedHitPopup.Get();
    if (!rect) return;
    // Once the popup's flight has begun it belongs to its tween.
    if (auto* flight = rect->GetComponent<Tarkel::Jobyard::TweenToTransform>();
        flight && flight->enabled() && flight->tweenFactor() > 0.0f)
        return;
    PlaceOnScreen(*rect, popupSpawnPoint ? popupSpawnPoint->position() : transform().position());
}

void BalloonController::PlaySound() {
    engine::AudioSource* source = audioSource.Get();
    if (!source) return;
    source->pitch =
        balloonType == BalloonType::Time ? engine::Random::Range(0.95f, 1.05f) : engine::Random::Range(0.8f, 1.1f);
    source->Play();
}

void BalloonController::DestroyBalloon(bool wentOffTop) {
    engine::SceneObject* whole = parentToDestroy ? parentToDestroy.Get() : &sceneObject();
    if (popped) {
        engine::Destroy(*whole);
        return;
    }
    if (!ignoreParentAnimator)
        if (engine::Animator* anim = animator.Get()) anim->Play("Pop", 0, 0.0f);
    if (engine::ParticleSystem* particles = popParticles.Get()) particles->Play();
    StartRoutine(RemoveAfter(presentNeedsTimeToFall ? 10.0f : 0.5f));
    additionalOnPopActions.Invoke();
    if (!wentOffTop || balloonType == BalloonType::PowerupBalloon) PlaySound();
}

engine::Routine BalloonController::RemoveAfter(float seconds) {
    co_await engine::Seconds(seconds);
    engine::SceneObject* whole = parentToDestroy ? parentToDestroy.Get() : &sceneObject();
    engine::Destroy(*whole);
}

}  // namespace game
