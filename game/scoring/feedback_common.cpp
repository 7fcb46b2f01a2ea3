/*
 * Turns a level's result into the texts, sounds, visible elements and platform events of a result
 * screen. ReportBadges heads the reporting path: when signed in it ends with SendLevelScores and
 * SendTotalStars, which build their lists through LevelScorePairs and TotalStarsPairs and pass
 * them to SendDataEvent. Nothing is stored here; the star total comes from DataController and the
 * level key from LevelDoneData, so both must be up to date before reporting.
 */
#include "game/scoring/feedback_common.h"

#include <cstdio>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/io/player_prefs.h"
#include "engine/reflect/json_field_reader.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/graphic.h"
#include "engine/ui/widgets/image.h"
#include "game/shell/audio_manager.h"
#include "game/shell/data_controller.h"
#include "game/shell/level_data.h"
#include "platform/net/event_manager_base.h"
#include "platform/net/web_comms.h"

namespace game {

std::string ReplaceNewlineTokens(std::string text) {
    static constexpr std::string_view token = "NEWLINE";
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    // The search resumes just past the last token, so inserted breaks are not scanned again. Text
    // without a token is copied whole by the append after the loop.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, from)) {
        out.append(text, from, at - from);
        out += "\n\n";
        from = at + token.size();
    }
    out.append(text, from);
    return out;
}

void ReplaceNewlineTokens(FeedbackSceneStaticData& data) {
    // The list holds pointers because its elements are const copies; a list of strings would leave
    // data unchanged.
    for (std::string* text : {&data.negativeDamage, &data.negativeTime, &data.negativeCorrect, &data.positive,
                              &data.failCar, &data.failWater})
        *text = ReplaceNewlineTokens(std::move(*text));
}

// The result refers into data, so data must outlive it.
const std::string& ChooseFeedbackText(const FeedbackSceneStaticData& data, bool damageStar, bool correctStar,
                                      bool timeStar) {
    if (!damageStar) return data.negativeDamage;
    if (!correctStar) return data.negativeCorrect;
    if (!timeStar) return data.negativeTime;
    return data.positive;
}

std::string FormatResultTime(int minutes, int seconds) {
    char text[32];
    // %02d sets a minimum width, not a limit: 100 minutes and 5 seconds give "Time - 100:05".
    std::snprintf(text, sizeof text, "Time - %02d:%02d", minutes, seconds);
    return text;
}

void PlayFeedbackVoice(bool isGood) {
    AudioManager* audio = AudioManager::instance();
    if (!audio) return;
    if (isGood)
        audio->PlayRandomAudio({"FeedbackGood1", "FeedbackGood2", "FeedbackGood3"});
    else
        audio->PlayRandomAudio({"FeedbackBad1", "FeedbackBad2", "FeedbackBad3"});
}

void PlayResultJingle(bool isGood) {
    AudioManager* audio = AudioManager::instance();
    const char* name = isGood ? "Result Good" : "Result Bad";
    if (audio && audio->Find(name)) audio->Play(name);
}

void PlayButtonPress() {
    if (AudioManager* audio = AudioManager::instance()) audio->Play("Button Press");
}

void SetShown(engine::Graphic* graphic, bool shown) {
    if (!graphic) return;
    // This switches the graphics and leaves the object's active state alone, so
    // CentreActiveButtons still counts a button hidden this way.
    for (engine::Graphic* g : graphic->sceneObject().GetComponentsInChildren<engine::Graphic>(true))
        g->SetEnabled(shown);
}

void SetShown(const std::vector<engine::Handle<engine::Image>>& images, bool shown) {
    for (const auto& image : images) SetShown(image.Get(), shown);
}

std::vector<Tarkel::Jobyard::Pair<std::string>> LevelScorePairs(const std::string& levelIdentifier, int stars) {
    // The event layer writes each value into the event's JSON as it stands, so the key goes in
    // as a JSON string literal, escaped.
    const bool simpleControls = engine::PlayerPrefs::GetInt("Controls", 0) == 0;
    // The replace handler swaps invalid UTF-8 in the key for a substitute character; the default
    // handler would throw.
    return {
        {"levelName", engine::Json(levelIdentifier).dump(-1, ' ', false, engine::Json::error_handler_t::replace)},
        {"numberOfStars", std::to_string(stars)},
        {"usedSimpleControls", simpleControls ? "True" : "False"},
    };
}

std::vector<Tarkel::Jobyard::Pair<std::string>> TotalStarsPairs(int totalStars) {
    return {{"totalNumberOfStars", std::to_string(totalStars)}};
}

int TotalStars() {
    const DataController* store = DataController::instance();
    return store ? store->GetAllStars() : 0;
}

void CentreActiveButtons(const std::vector<engine::Handle<engine::Image>>& buttons) {
    constexpr float Gap = 25.0f;
    std::vector<engine::RectTransform*> row;
    for (const auto& button : buttons)
        if (engine::Image* image = button.Get(); image && image->sceneObject().activeSelf())
            if (engine::RectTransform* rect = engine::RectTransform::Of(*image)) row.push_back(rect);
    float width = 0.0f;
    for (engine::RectTransform* rect : row) width += rect->rect().width;
    // The empty row is handled apart because size() - 1 is unsigned and would wrap to a huge
    // number.
    width += Gap * static_cast<float>(row.empty() ? 0 : row.size() - 1);
    // Three buttons 100 wide need 350 with their gaps, so left starts at -175 and the centres fall
    // at -125, 0 and 125. The height of each button is kept.
    float left = -width * 0.5f;
    for (engine::RectTransform* rect : row) {
        const float w = rect->rect().width;
        const engine::Vector2 at = rect->anchoredPosition();
        rect->SetAnchoredPosition({left + w * 0.5f, at.y});
        left += w + Gap;
    }
}

using Tarkel::Jobyard::EventManagerBase;

void ReportBadges(int levelStars) {
    if (Tarkel::Net::WebComms::LoggedIn()) {
        // The limits are strict and add up: 5 stars give no badge, 16 give bronze and silver, 26
        // give all three.
        if (TotalStars() > 5) EventManagerBase::GiveBronzeBadge();
        if (TotalStars() > 15) EventManagerBase::GiveSilverBadge();
        if (TotalStars() > 25) EventManagerBase::GiveGoldBadge();
        EventManagerBase::SendBadgeEvent();
        SendLevelScores(levelStars);
        SendTotalStars();
    } else if (DataController::instance() && TotalStars() > 5) {
        EventManagerBase::GiveBronzeBadge();
    }
}

// The stars come from the caller but the level key from LevelDoneData, so call this before another
// level's result replaces it.
void SendLevelScores(int levelStars) {
    engine::Log::Info(LevelDoneData::levelIdentifier);
    EventManagerBase::SendDataEvent("levelUpdate", LevelScorePairs(LevelDoneData::levelIdentifier, levelStars));
}

void SendTotalStars() { EventManagerBase::SendDataEvent("starUpdate", TotalStarsPairs(TotalStars())); }

}  // namespace game
