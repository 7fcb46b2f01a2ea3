#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/text.h"
#include "game/shell/feedback_scene_static_data.h"

namespace game {

// The short result screen after a bonus level (and, with isTutorialFeedback, after a tutorial):
// one panel with one feedback text, then the buttons. It also reports the result, the new star
// total and the badges earned to the online platform while a player is signed in.
class SimpleFeedbackController : public engine::Component {
    GB_COMPONENT(SimpleFeedbackController, engine::Component)
public:
    // The tutorial's result: no inspector, no voice, always the positive text.
    bool isTutorialFeedback = false;
    FeedbackSceneStaticData feedbackData;
    engine::Handle<engine::Text> feedbackText;
    engine::Handle<engine::Image> panel;
    std::vector<engine::Handle<engine::Image>> sideButtons;
    // The level's one star: filledStar when earned (a tutorial always earns it), else emptyStar.
    engine::Handle<engine::Image> starImage;
    std::string emptyStar;
    std::string filledStar;
    // "Time - MM:SS" of the level.
    engine::Handle<engine::Text> timeText;
    // The title and its ribbon tell success from failure at a glance; empty texts keep the
    // scene's title.
    engine::Handle<engine::Text> titleText;
    std::string successTitle;
    std::string failTitle;
    engine::Handle<engine::Image> ribbon;
    engine::Color successColor{1.0f, 0.6f, 0.12f, 1.0f};
    engine::Color failColor{0.37f, 0.44f, 0.53f, 1.0f};
    // Shown only on success (the decorative stars beside the ribbon).
    std::vector<engine::Handle<engine::Image>> successOnly;
    GB_FIELDS(isTutorialFeedback, feedbackData, feedbackText, panel, sideButtons, starImage, emptyStar, filledStar,
              timeText, titleText, successTitle, failTitle, ribbon, successColor, failColor, successOnly)
    GB_METHODS(GoToScene, SetBadges, SendGameData, SendLevelScores, SendTotalStars, PlayFeedbackAudio, DisplayButtons)

    void Start() override;

    // The reveal in scaled time: the panel, the text, the buttons.
    engine::Routine ShowFeedBack();
    void SetUpFeedback();

    // "Button Press", then the scene through the scene changer.
    void GoToScene(std::string sceneName);

    // Signed in: the badges the star total earns, the badge event, the level's score and the
    // star total. Signed out: the bronze badge only, nothing sent.
    void SetBadges();
    // The level's score and the star total, signed in or not.
    void SendGameData();
    void SendLevelScores();
    void SendTotalStars();

    // The level earned its star: all three stars of LevelDoneData, or a tutorial's result.
    bool Succeeded() const;
    // 1 when all three stars of LevelDoneData are earned, else 0.
    int CalculateStars() const;
    void PlayFeedbackAudio(bool isGood);
    void DisplayButtons(bool isActive);
};

}  // namespace game
