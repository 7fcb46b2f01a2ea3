#pragma once
// What the full and the simple result screens share: the feedback text rules, the time
// caption, the inspector's voice, showing and hiding screen elements, and the lists of the
// progress events sent to the online platform.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/widgets/graphic.h"
#include "engine/ui/widgets/image.h"
#include "game/shell/feedback_scene_static_data.h"
#include "platform/util/pair.h"

namespace game {

// Every "NEWLINE" token of text replaced by two line breaks.
std::string ReplaceNewlineTokens(std::string text);
// The same for all six texts of a screen.
void ReplaceNewlineTokens(FeedbackSceneStaticData& data);

// First match wins: damage star missing, then correctness, then time; all three earned: positive.
const std::string& ChooseFeedbackText(const FeedbackSceneStaticData& data, bool damageStar, bool correctStar,
                                      bool timeStar);

// "Time - MM:SS", both zero-padded to two digits.
std::string FormatResultTime(int minutes, int seconds);

// One of "FeedbackGood1".."3" or "FeedbackBad1".."3", each with equal chance.
void PlayFeedbackVoice(bool isGood);
// "Button Press" through the scene's audio manager, if it has one.
void PlayButtonPress();
// The result screen's jingle, "Result Good" or "Result Bad", where the scene's sound table has it.
void PlayResultJingle(bool isGood);

// Shows or hides an element of a screen: its graphic and the decoration drawn inside it (the
// graphics of its children). Elements revealed one after another are siblings, not children.
void SetShown(engine::Graphic* graphic, bool shown);
void SetShown(const std::vector<engine::Handle<engine::Image>>& images, bool shown);
// Lays the buttons whose objects are active out in one row centred on their parent's centre,
// each a button's width plus a gap from the next, in list order (a hidden button leaves no hole).
void CentreActiveButtons(const std::vector<engine::Handle<engine::Image>>& buttons);

// The "levelUpdate" event: the level key as a JSON string, the stars and whether the Simple
// control scheme was in use ("True"/"False", from the stored setting "Controls").
std::vector<Tarkel::Jobyard::Pair<std::string>> LevelScorePairs(const std::string& levelIdentifier, int stars);
// The "starUpdate" event.
std::vector<Tarkel::Jobyard::Pair<std::string>> TotalStarsPairs(int totalStars);
// The progress store's star total, 0 without a store.
int TotalStars();

// What a result screen reports of a level rated levelStars. Signed in: the badges the star total
// earns, the badge event, the level's stars and the star total; signed out, the bronze flag.
void ReportBadges(int levelStars);
// The "levelUpdate" event for the level just played, then the "starUpdate" event.
void SendLevelScores(int levelStars);
void SendTotalStars();

}  // namespace game
