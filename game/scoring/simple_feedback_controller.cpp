/*
 * Runs a level's result screen: Start hides its parts, then either starts the reveal itself or
 * passes the outcome to a BonusInspectorFeedback in the scene. The reveal fills in texts, star and
 * colours while they are still hidden, then shows them step by step. The outcome comes from the
 * static flags of LevelDoneData, so these must be set before Start runs. The reveal calls none of
 * the reporting methods; they work from the same flags when something else calls them.
 */
#include "game/scoring/simple_feedback_controller.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "game/scoring/bonus_inspector_feedback.h"
#include "game/scoring/feedback_common.h"
#include "game/shell/data_controller.h"
#include "game/shell/level_data.h"
#include "game/shell/scene_changer.h"
#include "game/shell/star_look.h"
#include "platform/net/event_manager_base.h"
#include "platform/net/web_comms.h"

namespace game {

GB_REGISTER_COMPONENT(SimpleFeedbackController);

using Tarkel::Jobyard::EventManagerBase;

void SimpleFeedbackController::Start() {
    ReplaceNewlineTokens(feedbackData);
    SetShown(panel.Get(), false);
    SetShown(feedbackText.Get(), false);
    SetShown(starImage.Get(), false);
    SetShown(timeText.Get(), false);
    DisplayButtons(false);

    // A tutorial leaves here, before the star flags are read and before a jingle or voice is
    // played.
    if (isTutorialFeedback) {
        StartRoutine(ShowFeedBack());
        return;
    }
    const bool isGood = LevelDoneData::damageStar && LevelDoneData::timeStar && LevelDoneData::correctStar;
    PlayResultJingle(isGood);
    PlayFeedbackAudio(isGood);
    if (auto* inspector = engine::FindObjectOfType<BonusInspectorFeedback>()) {
        // A feedback already assigned to the inspector is kept; only an empty one is filled with
        // this controller.
        if (!inspector->feedback) inspector->feedback = this;
        inspector->ShowFeedback(isGood);
    } else {
        // Without the inspector the screen still reveals itself.
        StartRoutine(ShowFeedBack());
    }
}

// Counted from the start of the routine, the panel appears after 0.1 s, star and time after 0.4 s,
// the text after 0.6 s and the buttons after 1.6 s.
engine::Routine SimpleFeedbackController::ShowFeedBack() {
    SetUpFeedback();
    co_await engine::Seconds(0.1);
    SetShown(panel.Get(), true);
    SetShown(successOnly, Succeeded());
    co_await engine::Seconds(0.3);
    SetShown(starImage.Get(), true);
    SetShown(timeText.Get(), true);
    co_await engine::Seconds(0.2);
    SetShown(feedbackText.Get(), true);
    co_await engine::Seconds(1.0);
    DisplayButtons(true);
}

void SimpleFeedbackController::SetUpFeedback() {
    engine::Log::Info(LevelDoneData::damageStar ? "True" : "False");
    std::string text = ChooseFeedbackText(feedbackData, LevelDoneData::damageStar, LevelDoneData::correctStar,
                                          LevelDoneData::timeStar);
    // Replaces the text chosen from the flags, which do not decide a tutorial's result.
    if (isTutorialFeedback) text = feedbackData.positive;
    if (engine::Text* label = feedbackText.Get()) label->text = text;
    const bool good = Succeeded();
    ShowStar(starImage.Get(), good, filledStar, emptyStar);
    if (engine::Text* time = timeText.Get())
        time->text = FormatResultTime(LevelDoneData::minutes, LevelDoneData::seconds);
    const std::string& title = good ? successTitle : failTitle;
    if (engine::Text* label = titleText.Get(); label && !title.empty()) label->text = title;
    if (engine::Image* band = ribbon.Get()) band->color = good ? successColor : failColor;
}

bool SimpleFeedbackController::Succeeded() const { return isTutorialFeedback || CalculateStars() == 1; }

void SimpleFeedbackController::GoToScene(std::string sceneName) {
    PlayButtonPress();
    SceneChanger::LoadSceneThroughChanger(sceneName);
}

void SimpleFeedbackController::SetBadges() { ReportBadges(CalculateStars()); }

void SimpleFeedbackController::SendGameData() {
    SendLevelScores();
    SendTotalStars();
}

void SimpleFeedbackController::SendLevelScores() { game::SendLevelScores(CalculateStars()); }

// The game:: prefix selects the free function; without it the name would find this method, which
// would call itself without end.
void SimpleFeedbackController::SendTotalStars() { game::SendTotalStars(); }

// All or nothing: two of the three flags still give 0. isTutorialFeedback plays no part here;
// Succeeded adds it for the display.
int SimpleFeedbackController::CalculateStars() const {
    return LevelDoneData::damageStar && LevelDoneData::timeStar && LevelDoneData::correctStar ? 1 : 0;
}

void SimpleFeedbackController::PlayFeedbackAudio(bool isGood) { PlayFeedbackVoice(isGood); }

void SimpleFeedbackController::DisplayButtons(bool isActive) { SetShown(sideButtons, isActive); }

}  // namespace game
