#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/text.h"
#include "game/report/attempt_history.h"
#include "game/report/chart_view.h"
#include "game/report/play_recording.h"

namespace game {

// The operator's report: one level's latest attempt beside the expert's run (a table), the
// cycle times of that attempt (stacked bars with the expert's mean), and the level's learning
// curve over every attempt (time, fill, spillage or stars, with the expert's value). Reads the
// history once on start; the buttons change level and curve, export the history, and go back.
class ReportScreen : public engine::Component {
    GB_COMPONENT(ReportScreen, engine::Component)
public:
    // The level the next report opens on and the scene its back button returns to; set by the
    // buttons that open it. An empty level opens on the last attempt's level.
    static inline std::string requestedLevel;
    static inline std::string returnScene = "TaskSelect";

    engine::Handle<engine::Text> titleText;
    // The table's area: one row per metric, each a name, the attempt's value and the expert's,
    // every cell shrinking its text to fit (long words in any language, large text sizes).
    engine::Handle<engine::RectTransform> table;
    // Largest font of the table, canvas units; the share of the table's width the name takes.
    int tableFontSize = 20;
    float nameWidth = 0.48f;
    engine::Handle<engine::Text> summaryText;
    engine::Handle<engine::Text> noteText;
    // The choice to share attempts with the coordinator: shown only while a player is signed in.
    engine::Handle<engine::SceneObject> shareButton;
    engine::Handle<engine::Text> shareLabel;
    // Shown while the attempt shown has a recording this version of its level can play.
    engine::Handle<engine::SceneObject> watchButton;
    engine::Handle<ChartView> cycleChart;
    engine::Handle<ChartView> curveChart;
    // 0 time, 1 fill at lift-off, 2 spillage, 3 stars; the last one shown is kept in the
    // stored setting CurveSetting.
    int curveMetric = 0;
    static constexpr const char* CurveSetting = "ReportCurve";
    GB_FIELDS(titleText, table, tableFontSize, nameWidth, summaryText, noteText, shareButton, shareLabel, watchButton,
              cycleChart, curveChart, curveMetric)
    GB_METHODS(ShowCurve, NextLevel, PreviousLevel, GoBack, ExportHistory, ToggleSharing, WatchReplay)

    void Start() override;

    void ShowCurve(int metric);
    void NextLevel();
    void PreviousLevel();
    void GoBack();
    // Writes the whole history as CSV into the data folder ("history.csv") and says where.
    void ExportHistory();
    // Turns sharing attempts with the coordinator on or off for the signed-in player.
    void ToggleSharing();
    // Watches the shown attempt again in its level, or says why it cannot be.
    void WatchReplay();
    // The recording of the shown attempt, or nullopt (why in *reason when given).
    std::optional<PlayRecording> ShownRecording(std::string* reason = nullptr) const;

    // The level shown and the attempts at it, oldest first.
    const std::string& Level() const { return level; }
    const std::vector<StoredAttempt>& Attempts() const { return attempts; }
    // The table as shown: name, attempt, expert per row (the heading first).
    const std::vector<std::vector<std::string>>& TableRows() const { return rows; }

private:
    void Show();
    void ShowLevel(int step);
    void ShowTable();
    void ShowSharing();

    std::vector<StoredAttempt> all;
    std::vector<std::string> levels;
    std::string level;
    std::vector<StoredAttempt> attempts;
    std::vector<std::vector<std::string>> rows;
};

}  // namespace game
