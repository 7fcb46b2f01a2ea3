// The expert reference shipped with the content: one finished, rated run of the autopilot for
// every level of the build that ends on a result screen (the levels it plays to a rating).
#include "game/report/expert_reference.h"

#include <gtest/gtest.h>

#include "engine/io/content.h"
#include "game/report/play_recording.h"
#include "game/report/play_state_hash.h"

namespace {

TEST(ExpertReferenceTest, TheShippedFileCoversEveryLevelTheAutopilotPlays) {
    game::ExpertReference::Reload();
    const std::vector<std::string> levels = game::ExpertReference::PlayedLevels();
    ASSERT_FALSE(levels.empty());
    for (const char* key : {"Dirt1", "Dirt2", "Park1"})
        EXPECT_NE(std::find(levels.begin(), levels.end(), key), levels.end()) << key;
    for (const std::string& level : levels) {
        const game::AttemptMetrics* expert = game::ExpertReference::For(level);
        ASSERT_TRUE(expert) << level << " is missing from " << game::ExpertReference::File()
                            << "; regenerate it with groundbreaker --write-expert-reference";
        EXPECT_EQ(expert->outcome, "Finished") << level;
        EXPECT_GT(expert->stars, 0) << level;
        EXPECT_GT(expert->durationSeconds, 0.0f) << level;
        // Its recording (the ghost) was made on the level as it is now: a changed scene or
        // prefab refuses to play it.
        const game::PlayRecording* recording = game::ExpertReference::RecordingFor(level);
        ASSERT_TRUE(recording) << level << " has no recording at " << game::ExpertReference::RecordingFile(level);
        EXPECT_EQ(recording->contentHash, game::LevelContentHash::Of(level))
            << level << " changed since its expert run; regenerate with groundbreaker --write-expert-reference "
            << game::ExpertReference::File() << " --seed 1";
        EXPECT_EQ(recording->correctStar + recording->timeStar + recording->damageStar, expert->stars) << level;
    }
    // The dig jobs have cycles to compare with; the water trench knows how near the main it came.
    EXPECT_GT(game::ExpertReference::For("Dirt1")->CycleCount(), 0);
    EXPECT_TRUE(game::ExpertReference::For("Dirt2")->HasUtility());
    EXPECT_EQ(game::ExpertReference::For("NoSuchLevel"), nullptr);
}

}  // namespace
