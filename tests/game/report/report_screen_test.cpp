// The Report scene on a history of known attempts, and the way to it from a result screen.
#include "game/report/report_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/io/content.h"
#include "engine/reflect/prefab_library.h"
#include "game/report/attempt_history.h"
#include "game/report/expert_reference.h"
#include "game/report/report_link.h"
#include "game/shell/level_data.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_runtime.h"

namespace {

// Makes a finished attempt whose averages are easy to work out by hand. Only the swing back
// differs between the cycles (2, 3 and 4 s), so they last 10, 11 and 12 s.
game::AttemptMetrics Attempt(const std::string& level, float duration, int stars, int spilled) {
    game::AttemptMetrics m{.level = level, .controls = "Simple", .outcome = "Finished", .stars = stars};
    m.durationSeconds = duration;
    for (int i = 0; i < 3; ++i)
        m.cycles.push_back({.digSeconds = 4,
                            .swingLoadedSeconds = 3,
                            .dumpSeconds = 1,
                            .swingBackSeconds = 2.0f + static_cast<float>(i),
                            .fillAtLiftOffPercent = 75,
                            .swingDegrees = 170,
                            .unitsDropped = 4,
                            .unitsSpilled = 0});
    // The total agrees with the cycles, 3 times 4 units. The spilled total comes from the caller
    // instead, while each cycle keeps 0.
    m.unitsDropped = 12;
    m.unitsSpilled = spilled;
    return m;
}

// Counts the objects of exactly this name at any depth below root. Root itself is not counted, and
// the search goes on beneath a match, so nested ones add up as well.
int Count(engine::Transform& root, std::string_view name) {
    int n = 0;
    for (engine::Transform* child : root.Children()) {
        if (child->sceneObject().name == name) ++n;
        n += Count(*child, name);
    }
    return n;
}

class ReportScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetHeadlessRuntime();
        engine::AudioSystem::UseDevice(std::make_unique<engine::RecordingAudioDevice>());
        engine::Content::Install();
    }
    void TearDown() override {
        engine::Runtime::Reset();
        engine::PrefabLibrary::Clear();
    }
    // As a member it is created before SetUp and removed after TearDown, so each test has its own
    // data folder for as long as the runtime is up. The empty-history test depends on starting
    // without the attempts the others store.
    testing_support::FreshDataFolder folder;
};

TEST_F(ReportScreenTest, TheLatestAttemptBesideTheExpertAndTheLearningCurve) {
    game::AttemptHistory& history = game::AttemptHistory::Shared();
    // The times fall from 300 to 180 s in steps of 30, the stars go 1, 1, 3, 3, 3 and the spill
    // drops from 4 to 0, so each attempt can be told from the others.
    for (int i = 0; i < 5; ++i) history.Store(Attempt("Dirt1", 300.0f - 30.0f * i, i < 2 ? 1 : 3, 4 - i));
    // Stored last, so the newest attempt of all belongs to another level: the screen must follow
    // the requested level and must leave this attempt out of the five.
    history.Store(Attempt("Dirt2", 400.0f, 2, 0));
    ASSERT_TRUE(history.Flush());

    // Has to be set before the scene loads, since the screen chooses its level as it starts.
    game::ReportScreen::requestedLevel = "Dirt1";
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Report"));
    engine::Runtime::RunFrames(2);
    game::ReportScreen* report = engine::FindObjectOfType<game::ReportScreen>();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Level(), "Dirt1");
    ASSERT_EQ(report->Attempts().size(), 5u);
    // The level by its job screen name, not its scene.
    EXPECT_NE(report->titleText->text.find("Dig the trench"), std::string::npos);
    EXPECT_NE(report->titleText->text.find("Attempt 5"), std::string::npos);
    // The fifth attempt: 3:00, three cycles of 10, 11 and 12 s (mean 11.0), no spill; the
    // expert's column from the shipped reference.
    auto row = [&](const std::string& name) -> std::vector<std::string> {
        // A row is its name, the attempt's value and the expert's value. The name must match
        // exactly, including the leading spaces of the indented phase rows.
        for (const auto& r : report->TableRows())
            if (r[0] == name) return r;
        ADD_FAILURE() << "no row " << name;
        // Three blanks keep the [1] and [2] of the callers in range, so a missing row is reported
        // as a failure and does not crash the test.
        return {"", "", ""};
    };
    EXPECT_EQ(row("Time")[1], "03:00");
    EXPECT_EQ(row("Cycle time (mean)")[1], "11.0 s");
    // The mean of 2, 3 and 4 s.
    EXPECT_EQ(row("   swing back")[1], "3.0 s");
    EXPECT_EQ(row("Spillage")[1], "0 / 12 (0 %)");
    EXPECT_EQ(row("Fill at lift-off")[1], "75 %");
    // The expert's time as the shipped reference has it (played again whenever the autopilot
    // changes), to the nearest second.
    const game::AttemptMetrics* expert = game::ExpertReference::For("Dirt1");
    ASSERT_TRUE(expert);
    // Rounded before it is split into minutes and seconds, so 119.6 s becomes 120 and prints as
    // 02:00, never as 01:60.
    const long expertSeconds = std::lround(expert->durationSeconds);
    // Room for two 64-bit numbers of up to 20 characters each, the colon and the closing zero: 42
    // at most.
    char expertTime[48];
    std::snprintf(expertTime, sizeof expertTime, "%02ld:%02ld", expertSeconds / 60, expertSeconds % 60);
    EXPECT_EQ(row("Time")[2], expertTime);
    // The Simple scheme has no row for motions at once; the yard has no water main.
    for (const auto& r : report->TableRows()) {
        EXPECT_NE(r[0], "Two motions at once");
        EXPECT_NE(r[0], "Closest to water main");
    }
    EXPECT_NE(report->summaryText->text.find("expert"), std::string::npos);

    engine::Runtime::RunFrames(1);
    // Three cycles of four phases as stacked bars; five attempts on the learning curve.
    EXPECT_EQ(Count(report->cycleChart->transform(), "Bar"), 12);
    EXPECT_EQ(Count(report->curveChart->transform(), "Point"), 5);
    // Five points in a row are joined by four segments.
    EXPECT_EQ(Count(report->curveChart->transform(), "Segment"), 4);
    EXPECT_GT(Count(report->curveChart->transform(), "Dash"), 0) << "no expert line";
    // Switches to another curve and gives it a frame to be drawn. If the first curve's points
    // stayed, the count would be 10.
    report->ShowCurve(3);
    engine::Runtime::RunFrames(1);
    EXPECT_EQ(Count(report->curveChart->transform(), "Point"), 5) << "the old curve must go";

    // Stepping to another level must change the attempts along with the name: Dirt2 has the single
    // one stored above.
    report->NextLevel();
    EXPECT_EQ(report->Level(), "Dirt2");
    EXPECT_EQ(report->Attempts().size(), 1u);
    report->PreviousLevel();
    EXPECT_EQ(report->Level(), "Dirt1");

    // The file must land in this test's data folder, and the note must tell the player its name.
    report->ExportHistory();
    EXPECT_TRUE(std::filesystem::exists(folder.path / "history.csv"));
    EXPECT_NE(report->noteText->text.find("history.csv"), std::string::npos);
}

TEST_F(ReportScreenTest, AnEmptyHistorySaysSo) {
    // The request is static and outlives a test, so a level asked for earlier has to be cleared
    // here.
    game::ReportScreen::requestedLevel = "";
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Report"));
    engine::Runtime::RunFrames(2);
    game::ReportScreen* report = engine::FindObjectOfType<game::ReportScreen>();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->Attempts().empty());
    EXPECT_NE(report->summaryText->text.find("No attempts"), std::string::npos);
}

TEST_F(ReportScreenTest, SeeReportFromTheResultScreenAndBack) {
    // Dirt2 goes in first so that Dirt1 is the latest attempt. A report that simply opened on the
    // newest one would show the wrong level.
    game::AttemptHistory::Shared().Store(Attempt("Dirt2", 200.0f, 3, 0));
    game::AttemptHistory::Shared().Store(Attempt("Dirt1", 200.0f, 3, 0));
    // Names the level whose result is on show, as if it had just been finished.
    game::LevelDoneData::levelIdentifier = "Dirt2";
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Dirt2Result"));
    engine::Runtime::RunFrames(2);
    engine::SceneObject* button = engine::SceneObject::Find("SeeReport");
    ASSERT_TRUE(button);
    button->GetComponent<game::ReportLink>()->OpenReport();
    // The change of scene may take several frames, so it is awaited by name. The limit of 300
    // frames turns a link that never arrives into a failure at the assertion below, not an endless
    // loop.
    for (int i = 0; i < 300 && engine::SceneManager::GetActiveScene().name != "Report"; ++i)
        engine::Runtime::RunFrames(1);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "Report");
    engine::Runtime::RunFrames(2);
    game::ReportScreen* report = engine::FindObjectOfType<game::ReportScreen>();
    ASSERT_TRUE(report);
    // The level just played, though another was played after it.
    EXPECT_EQ(report->Level(), "Dirt2");
    // Back must lead to the result screen the report was opened from.
    report->GoBack();
    for (int i = 0; i < 300 && engine::SceneManager::GetActiveScene().name != "Dirt2Result"; ++i)
        engine::Runtime::RunFrames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Dirt2Result");
}

}  // namespace
