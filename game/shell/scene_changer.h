#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/routine/routine.h"
#include "engine/ui/core/canvas_group.h"
#include "engine/ui/tween/tween_alpha.h"

namespace game {

// The full-screen fade overlay every scene change goes through: cover, then load; a new scene
// starts covered and uncovers a quarter of a second after it starts.
class SceneChanger : public engine::Component {
    GB_COMPONENT(SceneChanger, engine::Component)
public:
    static SceneChanger* instance();

    // Fades the overlay: forward uncovers (alpha 1 to 0), reverse covers.
    engine::Handle<engine::TweenAlpha> fade;
    GB_FIELDS(fade)
    GB_METHODS(FadeOut, FadeIn, SetFaded, LoadSceneByName, LoadSceneByIndex)

    void LoadScene(const std::string& scene);
    void LoadScene(int index);
    // The two loads by name for button bindings (a message carries one argument).
    void LoadSceneByName(std::string scene) { LoadScene(scene); }
    void LoadSceneByIndex(int index) { LoadScene(index); }
    void FadeOut();
    void FadeIn();
    void SetFaded();

    // Loads through the live scene changer, or directly (with a warning) when a scene has none.
    static void LoadSceneThroughChanger(const std::string& scene);
    static void LoadSceneThroughChanger(int index);
    // A level's ending: loads the scene after the active one in the build list (the level's
    // result scene). Logs an error naming who asked and stays when there is none.
    static void LoadResultScene(const std::string& who);

    void Awake() override;
    void Start() override;

private:
    engine::Routine FadeAndLoadScene();
    engine::Routine FadeWithIndex();
    engine::Routine StartFade();
    float FadeDuration() const;

    std::string nextScene;
    int nextSceneIndex = 0;
    engine::Handle<engine::CanvasGroup> canvasGroup;
    bool isInstance = false;
};

// Keeps its scene object alive across scene loads; one live instance.
class DontDestroy : public engine::Component {
    GB_COMPONENT(DontDestroy, engine::Component)
public:
    static DontDestroy* instance();
    void Awake() override;
};

}  // namespace game
