/*
 * Covers the screen, waits for the cover, then loads, and uncovers a short while after the changer
 * starts. Each LoadScene stores its target in a member and starts a routine, which calls FadeIn,
 * waits FadeDuration and only then reads that member. The static entry points look for the live
 * changer through instance() and load directly when there is none. FadeIn and FadeOut are named
 * for the overlay, so FadeIn hides the scene and FadeOut reveals it.
 */
#include "game/shell/scene_changer.h"

#include "engine/base/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/single_instance.h"

namespace game {

GB_REGISTER_COMPONENT(SceneChanger);
GB_REGISTER_COMPONENT(DontDestroy);

SceneChanger* SceneChanger::instance() { return engine::SingleInstance<SceneChanger>::Get(); }

void SceneChanger::Awake() {
    // A component that loses the claim keeps isInstance false, so its Start begins no fade.
    if (!engine::SingleInstance<SceneChanger>::Claim(this)) return;
    isInstance = true;
    canvasGroup = sceneObject().GetComponentInChildren<engine::CanvasGroup>(true);
    if (canvasGroup) canvasGroup->alpha = 1.0f;
    if (fade) fade->PlayReverse();
}

void SceneChanger::Start() {
    if (!isInstance) return;
    StartRoutine(StartFade());
}

// Zero without a fade, so the load routines add no delay and still load.
float SceneChanger::FadeDuration() const { return fade ? fade->duration : 0.0f; }

engine::Routine SceneChanger::StartFade() {
    co_await engine::Seconds(0.25);
    FadeOut();
}

void SceneChanger::LoadScene(const std::string& scene) {
    nextScene = scene;
    StartRoutine(FadeAndLoadScene());
}

void SceneChanger::LoadScene(int index) {
    nextSceneIndex = index;
    StartRoutine(FadeWithIndex());
}

engine::Routine SceneChanger::FadeAndLoadScene() {
    FadeIn();
    co_await engine::Seconds(FadeDuration());
    engine::SceneManager::LoadScene(nextScene);
}

engine::Routine SceneChanger::FadeWithIndex() {
    FadeIn();
    co_await engine::Seconds(FadeDuration());
    engine::SceneManager::LoadScene(nextSceneIndex);
}

void SceneChanger::FadeOut() {
    if (!fade) return;
    fade->SetForward();
    fade->ResetToBeginning();
    fade->PlayForward();
}

void SceneChanger::FadeIn() {
    if (!fade) return;
    // The direction is set first, so the reset puts the tween at its end, where reverse play
    // starts.
    fade->SetReverse();
    fade->ResetToBeginning();
    fade->PlayReverse();
}

void SceneChanger::SetFaded() {
    if (canvasGroup) canvasGroup->alpha = 1.0f;
}

void SceneChanger::LoadSceneThroughChanger(const std::string& scene) {
    if (auto* changer = instance()) {
        changer->LoadScene(scene);
        return;
    }
    engine::Log::Warning("No scene changer in this scene; loading " + scene + " without a fade");
    engine::SceneManager::LoadScene(scene);
}

void SceneChanger::LoadSceneThroughChanger(int index) {
    if (auto* changer = instance()) {
        changer->LoadScene(index);
        return;
    }
    engine::Log::Warning("No scene changer in this scene; loading build index " + std::to_string(index) +
                         " without a fade");
    engine::SceneManager::LoadScene(index);
}

DontDestroy* DontDestroy::instance() { return engine::SingleInstance<DontDestroy>::Get(); }

void DontDestroy::Awake() {
    // Only the component that wins the claim asks for its object to be kept.
    if (!engine::SingleInstance<DontDestroy>::Claim(this)) return;
    engine::DontDestroyOnLoad(&sceneObject());
}

void SceneChanger::LoadResultScene(const std::string& who) {
    const engine::Scene& scene = engine::SceneManager::GetActiveScene();
    // With 6 scenes, index 4 loads 5, while index 5 gives 6 and is refused. A negative index needs
    // its own test, because -1 would give 0 and load the first scene.
    const int next = scene.buildIndex + 1;
    if (scene.buildIndex < 0 || next >= engine::SceneManager::sceneCountInBuildSettings()) {
        engine::Log::Error(who + ": scene " + scene.name +
                           " has no result scene after it in the build list; staying here");
        return;
    }
    LoadSceneThroughChanger(next);
}

}  // namespace game
