#pragma once
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "engine/ui/tween/tween_alpha.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text.h"
#include "game/shell/intro_scene_static_data.h"

namespace game {

// A level's intro screen: the guide greets the player, the speech panel fades in with the intro
// text, and two seconds later "tap to go on" appears and a tap anywhere loads the next scene.
class IntroController : public engine::Component {
    GB_COMPONENT(IntroController, engine::Component)
public:
    // The guide's animator; its controller has the trigger "Greet".
    engine::Handle<engine::Animator> animator;
    IntroSceneStaticData introSceneStaticData;
    engine::Handle<engine::Text> introText;
    engine::Handle<engine::TweenAlpha> panel;
    engine::Handle<engine::TweenAlpha> bodyText;
    engine::Handle<engine::TweenAlpha> tapText;
    // Covers the whole screen; bound to GoToScene.
    engine::Handle<engine::Button> screenButton;
    GB_FIELDS(animator, introSceneStaticData, introText, panel, bodyText, tapText, screenButton)
    GB_METHODS(GoToScene)

    // Plays "Button Press" and loads scene through the scene changer.
    void GoToScene(std::string scene);

    void Start() override;

private:
    engine::Routine ShowIntro();
};

}  // namespace game
