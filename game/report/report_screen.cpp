// The report is laid out by the scene (labels, two charts, buttons); this fills them. The table
// is three labels of equal line count (metric names, the attempt's values, the expert's), so the
// rows line up at any font size the scene gives them.
#include "game/report/report_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/io/data_folder.h"
#include "engine/io/player_prefs.h"
#include "game/localization/game_texts.h"
#include "game/report/attempt_recorder.h"
#include "game/report/attempt_sharing.h"
#include "game/report/expert_reference.h"
#include "game/report/history_export.h"
#include "game/report/replay_runner.h"
#include "game/report/replay_viewer.h"
#include "game/report/report_texts.h"
#include "game/shell/audio_manager.h"
#include "game/shell/scene_changer.h"
#include "platform/net/web_comms.h"

namespace game {

GB_REGISTER_COMPONENT(ReportScreen);

namespace {

namespace T = report_texts;

// A shown text in the player's language.
std::string L(const char* text) { return GameTexts::Tr(text); }

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Secs(float s) { return Fixed(s, 1) + " " + L(T::Seconds); }

// Rounds to the nearest second, so 59.6 shows as 01:00; a negative time shows as 00:00. Minutes do
// not roll over into hours: 3725 gives 62:05.
std::string Clock(float seconds) {
    const int total = static_cast<int>(std::lround(std::max(seconds, 0.0f)));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", total / 60, total % 60);
    return text;
}

// Averages one phase over the attempt's cycles; the pointer to member lets the dig, swing and dump
// rows share the loop. No cycles gives 0 rather than a division by zero.
float MeanPhase(const AttemptMetrics& m, float CycleMetrics::*phase) {
    if (m.cycles.empty()) return 0.0f;
    float sum = 0.0f;
    for (const CycleMetrics& c : m.cycles) sum += c.*phase;
    return sum / static_cast<float>(m.cycles.size());
}

std::string StarsText(int stars) { return std::to_string(stars) + " / 3"; }

// The count, then the first two things damaged, to keep the row short: none gives "0", three give
// "3 (a, b, ...)".
std::string DamageText(const AttemptMetrics& m) {
    std::string out = std::to_string(m.damage.size());
    if (!m.damage.empty()) {
        out += " (";
        for (size_t i = 0; i < m.damage.size() && i < 2; ++i) out += (i ? ", " : "") + m.damage[i].what;
        if (m.damage.size() > 2) out += ", ...";
        out += ")";
    }
    return out;
}

// An outcome other than the two failures reads as finished, an unknown one too.
std::string OutcomeText(const AttemptMetrics& m) {
    if (m.outcome == "Crashed") return L(T::Crashed);
    if (m.outcome == "WaterMain") return L(T::WaterMain);
    return L(T::Finished);
}

// One column of the table, a value per row of Names().
std::vector<std::string> Column(const AttemptMetrics& m, bool withUtility, bool withMotions) {
    // The order must match Names line for line, since Show pairs the two by index. A row added
    // here needs its name there, under the same flag, or the rows after it get the wrong names.
    std::vector<std::string> rows = {
        OutcomeText(m),
        Clock(m.durationSeconds),
        StarsText(m.stars),
        std::to_string(m.CycleCount()),
        Secs(m.MeanCycleSeconds()),
        Secs(MeanPhase(m, &CycleMetrics::digSeconds)),
        Secs(MeanPhase(m, &CycleMetrics::swingLoadedSeconds)),
        Secs(MeanPhase(m, &CycleMetrics::dumpSeconds)),
        Secs(MeanPhase(m, &CycleMetrics::swingBackSeconds)),
        Fixed(m.MeanFillPercent(), 0) + " " + L(T::Percent),
        std::to_string(m.unitsSpilled) + " / " + std::to_string(m.unitsDropped) + " (" + Fixed(m.SpillPercent(), 0) +
            " " + L(T::Percent) + ")",
        Fixed(m.MeanSwingDegrees(), 0) + " " + L(T::Degrees),
        Secs(m.idleSeconds),
        DamageText(m),
    };
    if (withUtility)
        rows.push_back(m.HasUtility() ? Fixed(m.closestUtilityMeters, 2) + " " + L(T::Meters) : L(T::NoExpert));
    if (withMotions) rows.push_back(Fixed(100.0 * m.multiMotionShare, 0) + " " + L(T::Percent));
    return rows;
}

// The three spaces set the phases in under the cycle time they are parts of. The optional rows
// come last, so the flags do not shift the fourteen above.
std::vector<std::string> Names(bool withUtility, bool withMotions) {
    std::vector<std::string> out = {L(T::Outcome),
                                    L(T::Time),
                                    L(T::Stars),
                                    L(T::Cycles),
                                    L(T::CycleTime),
                                    std::string("   ") + L(T::Dig),
                                    std::string("   ") + L(T::SwingLoaded),
                                    std::string("   ") + L(T::Dump),
                                    std::string("   ") + L(T::SwingBack),
                                    L(T::Fill),
                                    L(T::Spillage),
                                    L(T::SwingAngle),
                                    L(T::Idle),
                                    L(T::Damage)};
    if (withUtility) out.push_back(L(T::Utility));
    if (withMotions) out.push_back(L(T::MultiMotion));
    return out;
}

// Makes one table label placed by its top left corner. Anchor and pivot are both top left and y is
// given downwards, which is why it is negated for the layout, where up is positive.
engine::Text* Cell(engine::Transform& parent, const std::string& text, float x, float width, float y, float height,
                   int fontSize, engine::Color color, bool bold) {
    engine::SceneObject* o = engine::SceneObject::Create("Cell", &parent);
    o->layer = 5;
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0, 1}, {0, 1});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta({width, height});
    rect->SetAnchoredPosition({x, -y});
    auto* label = o->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = engine::TextAnchor::MiddleLeft;
    label->color = color;
    label->wrap = false;
    label->bestFit = true;
    label->raycastTarget = false;
    if (bold) label->fontStyle = engine::FontStyle::Bold;
    return label;
}

void Set(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->text = text;
}

}  // namespace

// The order matters: all is read first, the level list is built from it, and the level is chosen
// from that list before Show filters the attempts by it.
void ReportScreen::Start() {
    curveMetric = engine::PlayerPrefs::GetInt(CurveSetting, curveMetric);
    all = AttemptHistory::Shared().Load();
    // An attempt whose store failed still shows until the game closes.
    if (all.empty() && AttemptRecorder::LastAttempt())
        all.push_back({.number = 1, .metrics = *AttemptRecorder::LastAttempt()});
    // Each level is listed once, at its first attempt's place; NextLevel and PreviousLevel go
    // round in this order.
    for (const StoredAttempt& a : all)
        if (std::find(levels.begin(), levels.end(), a.metrics.level) == levels.end()) levels.push_back(a.metrics.level);
    ShowSharing();
    // The level asked for may be empty or have no attempts; then the last entry of the history
    // decides. With no history at all, Show takes its empty path.
    level = requestedLevel;
    if ((level.empty() || std::find(levels.begin(), levels.end(), level) == levels.end()) && !all.empty())
        level = all.back().metrics.level;
    Show();
}

// Draws the page for level anew from all. The watch button and the table both use the last of
// attempts, so the filter has to run before them.
void ReportScreen::Show() {
    attempts.clear();
    for (const StoredAttempt& a : all)
        if (a.metrics.level == level) attempts.push_back(a);
    // Reads and decodes the recording just to learn whether it can play, so the button is there
    // only for one this build accepts.
    if (engine::SceneObject* button = watchButton.Get()) button->SetActive(ShownRecording().has_value());
    if (attempts.empty()) {
        Set(titleText, L(T::Title));
        // Emptied before ShowTable, so the table of the level shown before is removed and nothing
        // is drawn in its place.
        rows.clear();
        ShowTable();
        Set(summaryText, L(T::NoAttempts));
        if (ChartView* c = cycleChart.Get()) c->ShowEmpty(L(T::CycleChart), L(T::NoCycles));
        if (ChartView* c = curveChart.Get()) c->ShowEmpty(L(T::CurveTime), L(T::NoAttempts));
        return;
    }
    const AttemptMetrics& m = attempts.back().metrics;
    const AttemptMetrics* expert = ExpertReference::For(level);
    // One side having the measurement is enough to give both columns the row; the other then shows
    // the placeholder.
    const bool withUtility = m.HasUtility() || (expert && expert->HasUtility());
    const bool withMotions = m.controls == "Realistic";
    Set(titleText, L(T::Title) + " - " + ExpertReference::Title(level) + " - " + L(T::AttemptOf) + " " +
                       std::to_string(attempts.size()));
    const std::vector<std::string> names = Names(withUtility, withMotions);
    const std::vector<std::string> yours = Column(m, withUtility, withMotions);
    // Without an expert the column is filled with placeholders to the length of names, as the loop
    // below indexes all three lists alike.
    const std::vector<std::string> theirs =
        expert ? Column(*expert, withUtility, withMotions) : std::vector<std::string>(names.size(), L(T::NoExpert));
    rows = {{"", L(T::You), L(T::Expert)}};
    for (size_t i = 0; i < names.size(); ++i) rows.push_back({names[i], yours[i], theirs[i]});
    ShowTable();
    std::string summary = L(T::YourCycleTime) + " " + Secs(m.MeanCycleSeconds());
    if (expert) summary += std::string(" - ") + L(T::ExpertCycleTime) + " " + Secs(expert->MeanCycleSeconds());
    Set(summaryText, m.cycles.empty() ? std::string() : summary);

    if (ChartView* chart = cycleChart.Get()) {
        if (m.cycles.empty()) {
            chart->ShowEmpty(L(T::CycleChart), L(T::NoCycles));
        } else {
            std::vector<ChartView::Stack> stacks;
            // The four times of a stack go in the same order as the colours and captions given to
            // ShowBars; change one and the others must follow.
            for (size_t i = 0; i < m.cycles.size(); ++i) {
                const CycleMetrics& c = m.cycles[i];
                stacks.push_back(
                    {std::to_string(i + 1), {c.digSeconds, c.swingLoadedSeconds, c.dumpSeconds, c.swingBackSeconds}});
            }
            std::optional<ChartView::Reference> reference;
            if (expert && expert->CycleCount() > 0)
                reference = ChartView::Reference{expert->MeanCycleSeconds(),
                                                 L(T::ExpertCaption) + " " + Secs(expert->MeanCycleSeconds())};
            chart->ShowBars(L(T::CycleChart), stacks,
                            {engine::Color::Hex(0x8D6E63), engine::Color::Hex(0x42A5F5), engine::Color::Hex(0xFFB300),
                             engine::Color::Hex(0x66BB6A)},
                            {L(T::Dig), L(T::SwingLoaded), L(T::Dump), L(T::SwingBack)}, reference, L(T::Seconds));
        }
    }
    ShowCurve(curveMetric);
}

void ReportScreen::ShowTable() {
    engine::RectTransform* area = table.Get();
    if (!area) return;
    if (engine::Transform* old = area->transform().Find("Rows")) {
        // Renamed before it is destroyed, so that a later Find for "Rows" cannot meet the old
        // holder should it still be there.
        old->sceneObject().name = "RowsOld";
        engine::Destroy(old->sceneObject());
    }
    engine::SceneObject* holder = engine::SceneObject::Create("Rows", &area->transform());
    holder->layer = 5;
    auto* rect = holder->AddComponent<engine::RectTransform>();
    // Stretches the holder over the whole area, so the cells are placed from the table's own top
    // left corner.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
    if (rows.empty()) return;
    const engine::Rect box = area->rect();
    const float height = box.height / static_cast<float>(rows.size());
    // Rows share the height evenly and the letters take at most 0.8 of it: 15 rows in 420 units
    // are 28 high, which allows size 22. The scene's size caps that, and 8 is the least however
    // many rows there are.
    const int size = std::max(8, std::min(tableFontSize, static_cast<int>(height * 0.8f)));
    const float nameW = box.width * nameWidth;
    // nameWidth is the names' share of the width; the two value columns halve the rest. The 6
    // units taken off each cell keep neighbouring texts apart.
    const float valueW = (box.width - nameW) * 0.5f;
    for (size_t i = 0; i < rows.size(); ++i) {
        const float y = height * static_cast<float>(i);
        Cell(holder->transform(), rows[i][0], 0, nameW - 6, y, height, size, engine::Color::Hex(0xC9D6E2), false);
        Cell(holder->transform(), rows[i][1], nameW, valueW - 6, y, height, size, engine::Color::white(), true);
        Cell(holder->transform(), rows[i][2], nameW + valueW, valueW - 6, y, height, size, engine::Color::Hex(0xFFC94D),
             i == 0);
    }
}

// Metrics are 0 time, 1 fill, 2 spillage and 3 stars; a number outside is clamped, so 7 gives
// stars. The choice is saved before the chart is looked for, so it is kept even when there is
// nothing to draw.
void ReportScreen::ShowCurve(int metric) {
    curveMetric = std::clamp(metric, 0, 3);
    engine::PlayerPrefs::SetInt(CurveSetting, curveMetric);
    ChartView* chart = curveChart.Get();
    if (!chart || attempts.empty()) return;
    const AttemptMetrics* expert = ExpertReference::For(level);
    std::vector<float> values;
    std::vector<std::string> labels;
    for (size_t i = 0; i < attempts.size(); ++i) {
        const AttemptMetrics& m = attempts[i].metrics;
        labels.push_back(std::to_string(i + 1));
        switch (curveMetric) {
            case 0:
                values.push_back(m.durationSeconds);
                break;
            case 1:
                values.push_back(m.MeanFillPercent());
                break;
            case 2:
                values.push_back(m.SpillPercent());
                break;
            default:
                values.push_back(static_cast<float>(m.stars));
                break;
        }
    }
    // Indexed by curveMetric, as units is: the order has to match the switch above and the choice
    // of the expert's value below.
    const std::string titles[] = {L(T::CurveTime), L(T::CurveFill), L(T::CurveSpillage), L(T::CurveStars)};
    const std::string units[] = {L(T::Seconds), L(T::Percent), L(T::Percent), ""};
    std::optional<ChartView::Reference> reference;
    if (expert) {
        const float value = curveMetric == 0   ? expert->durationSeconds
                            : curveMetric == 1 ? expert->MeanFillPercent()
                            : curveMetric == 2 ? expert->SpillPercent()
                                               : static_cast<float>(expert->stars);
        // Stars are whole numbers, so they get no decimals; the others get one.
        reference = ChartView::Reference{
            value, L(T::ExpertCaption) + " " + Fixed(value, curveMetric == 3 ? 0 : 1) + " " + units[curveMetric]};
    }
    const float minTop = curveMetric == 3 ? 3.0f : (curveMetric == 1 ? 100.0f : 0.0f);
    chart->ShowLine(titles[curveMetric], values, labels, engine::Color::Hex(0x4FC3F7), reference, units[curveMetric],
                    minTop);
}

void ReportScreen::ShowLevel(int step) {
    if (levels.empty()) return;
    auto at = std::find(levels.begin(), levels.end(), level);
    const int index = at == levels.end() ? 0 : static_cast<int>(at - levels.begin());
    const int count = static_cast<int>(levels.size());
    // Wraps both ways. In C++ a negative number leaves a negative remainder, hence the added
    // count: from index 0 of 3, step -1 gives -1, then 2; from index 2, step 1 gives 0.
    level = levels[static_cast<size_t>(((index + step) % count + count) % count)];
    if (AudioManager* audio = AudioManager::instance()) audio->Play("Button Press");
    Show();
}

void ReportScreen::NextLevel() { ShowLevel(1); }
void ReportScreen::PreviousLevel() { ShowLevel(-1); }

void ReportScreen::GoBack() {
    if (AudioManager* audio = AudioManager::instance()) audio->Play("Button Press");
    SceneChanger::LoadSceneThroughChanger(returnScene.empty() ? std::string("TaskSelect") : returnScene);
}

void ReportScreen::ShowSharing() {
    if (engine::SceneObject* button = shareButton.Get()) button->SetActive(Tarkel::Net::WebComms::LoggedIn());
    Set(shareLabel, AttemptSharing::Enabled() ? L(T::SharingOn) : L(T::SharingOff));
}

void ReportScreen::ToggleSharing() {
    if (AudioManager* audio = AudioManager::instance()) audio->Play("Button Press");
    // The button is hidden while logged out, but a login can end after ShowSharing ran, so the
    // press checks again.
    if (!Tarkel::Net::WebComms::LoggedIn()) return;
    AttemptSharing::SetEnabled(!AttemptSharing::Enabled());
    ShowSharing();
}

void ReportScreen::ExportHistory() {
    if (AudioManager* audio = AudioManager::instance()) audio->Play("Button Press");
    const std::filesystem::path file = engine::DataFolder::Path() / "history.csv";
    const bool ok = HistoryExport::WriteShared(file);
    Set(noteText, ok ? L(T::Exported) + " " + file.string() : L(T::ExportFailed));
}

}  // namespace game

namespace game {

// Takes the newest shown attempt's recording from the history, else the one still in memory.
// Stored bytes that do not decode are logged, with no turn to memory. What is returned has passed
// Refusal. reason is set when the recording is missing or refused, but not when there are no
// attempts, which callers have to allow for.
std::optional<PlayRecording> ReportScreen::ShownRecording(std::string* reason) const {
    if (attempts.empty()) return std::nullopt;
    std::vector<uint8_t> bytes = AttemptHistory::Shared().LoadRecording(attempts.back().number);
    // The recording in memory is tied to the attempt by its level only, so it is taken just when
    // the report lists a single attempt in all.
    std::optional<PlayRecording> recording;
    if (!bytes.empty()) {
        std::string error;
        recording = PlayRecording::Decode(bytes, &error);
        if (!recording)
            engine::Log::Warning("Report: the recording of attempt " + std::to_string(attempts.back().number) +
                                 " does not read: " + error);
    } else if (const auto& last = AttemptRecorder::LastRecording(); last && all.size() == 1 && last->level == level) {
        // The history could not keep it; this game still has it.
        recording = last;
    }
    if (!recording) {
        if (reason) *reason = L(T::NoRecording);
        return std::nullopt;
    }
    if (ReplayRunner::Refusal(*recording)) {
        if (reason) *reason = L(T::RecordingRefused);
        return std::nullopt;
    }
    return recording;
}

void ReportScreen::WatchReplay() {
    if (AudioManager* audio = AudioManager::instance()) audio->Play("Button Press");
    std::string reason;
    std::optional<PlayRecording> recording = ShownRecording(&reason);
    // Watch gets the present scene's name to come back to, and on success its own load changes the
    // scene. An empty reason means ShownRecording gave none, so the general refusal text stands
    // in.
    if (!recording || !ReplayViewer::Watch(std::move(*recording), engine::SceneManager::GetActiveScene().name)) {
        Set(noteText, reason.empty() ? L(T::RecordingRefused) : reason);
        return;
    }
}

}  // namespace game
