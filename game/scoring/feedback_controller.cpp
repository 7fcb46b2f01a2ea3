/*
 * Runs the job report from hidden screen to navigation buttons. Start hides the elements, plays
 * the sounds and has ShowFeedBack started, by the inspector if one is found and otherwise by this
 * component. ShowFeedBack fills in the content, reveals it in timed steps and ends with
 * DisplayButtons. LevelDoneData is read again along the way, so it must stay unchanged until the
 * buttons appear. Scene changes and online reports are separate entry points that the reveal does
 * not call.
 */
#include "game/scoring/feedback_controller.h"

#include <initializer_list>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "game/scoring/feedback_common.h"
#include "game/scoring/female_inspector_feedback.h"
#include "game/shell/data_controller.h"
#include "game/shell/level_data.h"
#include "game/shell/scene_changer.h"
#include "game/shell/star_look.h"
#include "platform/net/event_manager_base.h"
#include "platform/net/web_comms.h"

namespace game {

GB_REGISTER_COMPONENT(FeedbackController);

using Tarkel::Jobyard::EventManagerBase;

void FeedbackController::Start() {
    // Rewrites feedbackData in place, so it has to come before SetUpFeedback picks a text from it.
    ReplaceNewlineTokens(feedbackData);
    for (engine::Graphic* g : std::initializer_list<engine::Graphic*>{
             panel.Get(), feedbackText.Get(), leftLine.Get(), titleText.Get(), rightLine.Get(), doneRightText.Get(),
             correctStarImage.Get(), damageText.Get(), damageStarImage.Get(), timeBonusText.Get(), timeStarImage.Get(),
             timeText.Get()})
        SetShown(g, false);
    DisplayButtons(false);

    // Stricter than having finished: a completed job with two stars gets the good jingle but the
    // bad voice line and reaction.
    const bool isGood = LevelDoneData::damageStar && LevelDoneData::timeStar && LevelDoneData::correctStar;
    // A finished job earns the bright jingle whatever its stars; a failed one the sad one.
    PlayResultJingle(!LevelDoneData::isFail);
    PlayFeedbackAudio(isGood);
    if (auto* inspector = engine::FindObjectOfType<FemaleInspectorFeedback>()) {
        // An unset link is filled in here; without it the inspector would start no reveal and the
        // screen would stay hidden.
        if (!inspector->feedback) inspector->feedback = this;
        inspector->ShowFeedback(isGood);
    } else {
        // Without the inspector the screen still reveals itself.
        StartRoutine(ShowFeedBack());
    }
}

engine::Routine FeedbackController::ShowFeedBack() {
    // Content is set before the first wait, so no element appears with stale text or stars. The
    // waits add up to 1.0 + 7 * 0.3 + 1.0 = 4.1 seconds before the buttons show.
    SetUpFeedback();
    co_await engine::Seconds(1.0);
    SetShown(panel.Get(), true);
    SetShown(feedbackText.Get(), true);
    SetShown(leftLine.Get(), true);
    SetShown(titleText.Get(), true);
    SetShown(rightLine.Get(), true);
    co_await engine::Seconds(0.3);
    SetShown(doneRightText.Get(), true);
    co_await engine::Seconds(0.3);
    SetShown(correctStarImage.Get(), true);
    co_await engine::Seconds(0.3);
    SetShown(damageText.Get(), true);
    co_await engine::Seconds(0.3);
    SetShown(damageStarImage.Get(), true);
    co_await engine::Seconds(0.3);
    SetShown(timeBonusText.Get(), true);
    co_await engine::Seconds(0.3);
    SetShown(timeStarImage.Get(), true);
    co_await engine::Seconds(0.3);
    SetShown(timeText.Get(), true);
    co_await engine::Seconds(1.0);
    DisplayButtons(true);
}

void FeedbackController::SetUpFeedback() {
    auto star = [this](engine::Image* image, bool earned) { ShowStar(image, earned, filledStar, emptyStar); };
    star(correctStarImage.Get(), LevelDoneData::correctStar);
    star(damageStarImage.Get(), LevelDoneData::damageStar);
    star(timeStarImage.Get(), LevelDoneData::timeStar);
    if (engine::Text* label = timeText.Get())
        label->text = FormatResultTime(LevelDoneData::minutes, LevelDoneData::seconds);

    std::string text = ChooseFeedbackText(feedbackData, LevelDoneData::damageStar, LevelDoneData::correctStar,
                                          LevelDoneData::timeStar);
    // A failure text overrides the choice made from the stars, whichever stars were earned.
    if (LevelDoneData::isFail) text = LevelDoneData::isWaterFailState ? feedbackData.failWater : feedbackData.failCar;
    if (engine::Text* label = feedbackText.Get()) label->text = text;
}

void FeedbackController::GoToScene(std::string sceneName) {
    savedSceneName = sceneName;
    PlayButtonPress();
    SceneChanger::LoadSceneThroughChanger(sceneName);
}

// Loads the scene last passed to GoToScene, without the button sound. The saved name is empty
// until GoToScene has run.
void FeedbackController::GoToSceneAfterAd() { SceneChanger::LoadSceneThroughChanger(savedSceneName); }

void FeedbackController::GoToBonusLevel(int reputation) {
    // Reaching the number exactly is enough: 20 stars meet a reputation of 20. Without a progress
    // store the total counts as 0.
    const std::string& target = TotalStars() >= reputation ? yesSceneName : noSceneName;
    if (target.empty()) return;
    SceneChanger::LoadSceneThroughChanger(target);
}

// The full screen reports like the simple one: signed in, the badges the star total earns, the
// badge event, the level's stars (0..3 here) and the star total; signed out, the bronze flag.
void FeedbackController::SetBadges() { ReportBadges(CalculateStars()); }

void FeedbackController::SendGameData() {
    SendLevelScores();
    SendTotalStars();
}

void FeedbackController::SendLevelScores() { game::SendLevelScores(CalculateStars()); }

// The game:: prefix picks the free function; the bare name would find this member and call itself
// without end.
void FeedbackController::SendTotalStars() { game::SendTotalStars(); }

int FeedbackController::CalculateStars() const {
    return (LevelDoneData::damageStar ? 1 : 0) + (LevelDoneData::timeStar ? 1 : 0) +
           (LevelDoneData::correctStar ? 1 : 0);
}

void FeedbackController::PlayFeedbackAudio(bool isGood) { PlayFeedbackVoice(isGood); }

void FeedbackController::DisplayButtons(bool isActive) {
    SetShown(sideButtons, isActive);
    // Deactivating must come before centring, since CentreActiveButtons skips inactive objects;
    // merely hiding the graphic would leave a hole in the row. On a failed job this already
    // happens during Start, while the buttons are still hidden.
    if (engine::SceneObject* next = nextButton.Get(); next && LevelDoneData::isFail) {
        next->SetActive(false);
        // The two ways left sit centred under the report, not where three buttons would.
        CentreActiveButtons(sideButtons);
    }
}

}  // namespace game
