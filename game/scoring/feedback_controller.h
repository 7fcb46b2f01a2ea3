#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/routine/routine.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/text.h"
#include "game/shell/feedback_scene_static_data.h"

namespace game {

// The job report after a job level: the inspector reacts, then the panel reveals the three
// stars (done right, no damage, on time) one after another, the time and a feedback text, and
// finally the buttons to go on. Reads the result from LevelDoneData.
class FeedbackController : public engine::Component {
    GB_COMPONENT(FeedbackController, engine::Component)
public:
    FeedbackSceneStaticData feedbackData;
    // Sprite names for a missed and an earned star.
    std::string emptyStar;
    std::string filledStar;
    engine::Handle<engine::Image> correctStarImage;
    engine::Handle<engine::Image> damageStarImage;
    engine::Handle<engine::Image> timeStarImage;
    engine::Handle<engine::Text> timeText;
    engine::Handle<engine::Text> feedbackText;
    engine::Handle<engine::Image> panel;
    engine::Handle<engine::Image> leftLine;
    engine::Handle<engine::Image> rightLine;
    engine::Handle<engine::Text> titleText;
    engine::Handle<engine::Text> doneRightText;
    engine::Handle<engine::Text> damageText;
    engine::Handle<engine::Text> timeBonusText;
    // The navigation buttons' images.
    std::vector<engine::Handle<engine::Image>> sideButtons;
    // Targets of GoToBonusLevel: enough reputation, not enough.
    std::string yesSceneName;
    std::string noSceneName;
    // The button on to the next job: a failed job unlocks nothing, so it stays hidden then.
    engine::Handle<engine::SceneObject> nextButton;
    GB_FIELDS(feedbackData, emptyStar, filledStar, correctStarImage, damageStarImage, timeStarImage, timeText,
              feedbackText, panel, leftLine, rightLine, titleText, doneRightText, damageText, timeBonusText,
              sideButtons, yesSceneName, noSceneName, nextButton)
    GB_METHODS(GoToScene, GoToSceneAfterAd, GoToBonusLevel, SetBadges, SendGameData, SendLevelScores, SendTotalStars,
               PlayFeedbackAudio, DisplayButtons)

    void Start() override;

    // The reveal, step by step in scaled time; the inspector runs it on its own component.
    engine::Routine ShowFeedBack();
    // Star sprites, the time and the feedback text from LevelDoneData.
    void SetUpFeedback();

    // "Button Press", then the scene through the scene changer; remembered for GoToSceneAfterAd.
    void GoToScene(std::string sceneName);
    void GoToSceneAfterAd();
    // yesSceneName when the star total reaches reputation, else noSceneName; an empty name stays.
    void GoToBonusLevel(int reputation);

    // The online reports, as on the simple screen: signed in, the badges the star total earns,
    // the badge event, the level's stars (0..3) and the star total; signed out, the bronze badge
    // only. SendGameData sends the level's stars and the total whoever is signed in.
    void SetBadges();
    void SendGameData();
    void SendLevelScores();
    void SendTotalStars();

    // Stars earned in LevelDoneData, 0..3.
    int CalculateStars() const;
    void PlayFeedbackAudio(bool isGood);
    void DisplayButtons(bool isActive);

private:
    std::string savedSceneName;
};

}  // namespace game
