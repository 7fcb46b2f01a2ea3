// A recording's bytes: what goes in comes out, held sticks cost next to nothing, and anything
// that is not a whole recording is refused with a reason instead of playing something else.
// The history keeps recordings beside its attempts and still reads a file from before them.
#include "game/report/play_recording.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "game/report/attempt_history.h"
#include "tests/support/temp_folder.h"

namespace {

// Builds the recording the encoding and damage tests share. Neighbouring fields get different
// values, so a field written or read in the wrong place shows up in the comparison.
game::PlayRecording Sample() {
    game::PlayRecording r;
    r.level = "Dirt2";
    // The hash and the seed use all 64 bits, and the seed has its top bit set, so a trip through
    // 32 bits would lose part of them.
    r.contentHash = 0x0123456789ABCDEFull;
    r.seed = 0xFEDCBA9876543210ull;
    r.clocks = {.time = 12.5, .unscaledTime = 13.25, .fixedTime = 12.48, .fixedCarry = 0.0133, .frameCount = 801};
    r.controls = 1;
    r.controlsSAEISO = 1;
    r.outcome = "WaterMain";
    // The time star keeps its default, so the three flags are not all alike: two stars in total,
    // and the missing one must still be missing after decoding.
    r.correctStar = true;
    r.damageStar = true;
    r.durationSeconds = 187.4321f;
    r.damagePoints = 1.25f;
    r.stateHash = 0xAB64E2BD2A0502F3ull;
    // Long holds (runs longer than one run byte holds), single-field changes, a window's
    // uneven steps and the hammer buttons.
    for (int i = 0; i < 700; ++i) {
        game::RecordedFrame f;
        // 20/1200 is the same length as 1/60, so from frame 300 on only each seventh frame (301,
        // 308 and so on) has a shorter step.
        f.step = i < 300 ? 1.0f / 60.0f : (i % 7 == 0 ? 17.0f / 1200.0f : 20.0f / 1200.0f);
        // Axis 0 rests for 200 frames, then rises by one every third frame: i = 200 gives 66 - 127
        // = -61 and i = 699 gives 233 - 127 = 106, so both signs are covered.
        f.axes = {static_cast<int8_t>(i < 200 ? 0 : (i / 3) % 255 - 127), static_cast<int8_t>(i % 2 ? 127 : -127), 0,
                  static_cast<int8_t>(i > 650 ? 5 : 0)};
        f.buttons = i > 400 && i < 450 ? 3 : 0;
        r.frames.push_back(f);
    }
    // The division drops its remainder and the + 1 adds the sample at frame 0, so there is at
    // least one sample whatever the interval.
    for (int i = 0; i < 700 / game::PlayRecording::GhostInterval + 1; ++i)
        r.ghost.push_back(
            {.channels = {0.1f * (i % 10), 0.5f, 1.0f - 0.001f * i, 0.25f, 0.0f}, .progress = i / 117.0f});
    return r;
}

TEST(PlayRecordingTest, EveryFieldSurvivesTheBytes) {
    const game::PlayRecording r = Sample();
    const std::vector<uint8_t> bytes = r.Encode();
    std::string error;
    const std::optional<game::PlayRecording> back = game::PlayRecording::Decode(bytes, &error);
    // A fatal check, because everything below dereferences the result; the decoder's reason is
    // printed if it fails.
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->level, r.level);
    EXPECT_EQ(back->contentHash, r.contentHash);
    EXPECT_EQ(back->seed, r.seed);
    // Compared exactly, not within a tolerance: 12.48 and 0.0133 have no exact binary form, so any
    // rounding on the way through the bytes would fail here.
    EXPECT_EQ(back->clocks.time, r.clocks.time);
    EXPECT_EQ(back->clocks.unscaledTime, r.clocks.unscaledTime);
    EXPECT_EQ(back->clocks.fixedTime, r.clocks.fixedTime);
    EXPECT_EQ(back->clocks.fixedCarry, r.clocks.fixedCarry);
    EXPECT_EQ(back->clocks.frameCount, r.clocks.frameCount);
    EXPECT_EQ(back->controls, 1);
    EXPECT_EQ(back->controlsSAEISO, 1);
    EXPECT_EQ(back->outcome, "WaterMain");
    EXPECT_EQ(back->Stars(), 2);
    EXPECT_FALSE(back->timeStar);
    EXPECT_EQ(back->durationSeconds, r.durationSeconds);
    EXPECT_EQ(back->damagePoints, r.damagePoints);
    EXPECT_EQ(back->stateHash, r.stateHash);
    // Frames exactly, steps bit for bit.
    EXPECT_EQ(back->frames, r.frames);
    // Ghost values to a ten-thousandth.
    ASSERT_EQ(back->ghost.size(), r.ghost.size());
    // The sizes were asserted equal first, so the index is valid in both. The tolerance of 5e-5 is
    // half of a ten-thousandth, the largest error that rounding to the nearest such step can
    // leave.
    for (size_t i = 0; i < r.ghost.size(); ++i) {
        for (size_t c = 0; c < 5; ++c) EXPECT_NEAR(back->ghost[i].channels[c], r.ghost[i].channels[c], 5e-5f);
        EXPECT_NEAR(back->ghost[i].progress, r.ghost[i].progress, 5e-5f);
    }
}

TEST(PlayRecordingTest, AMinuteOfHeldSticksTakesAFewBytesAndMovingOnesAFewPerFrame) {
    game::PlayRecording held;
    held.level = "Dirt1";
    // 3600 frames of 1/60 s make the minute. The expected size is 10 bytes for the first frame, 29
    // for the repeats (3599 / 128 rounded up) and 1 for the longer count: 40 in all.
    held.frames.assign(3600, game::RecordedFrame{.step = 1.0f / 60.0f, .axes = {90, -90, 0, 127}});
    // The header is measured rather than written down as a number. The empty recording carries the
    // same level name, so the name's length cancels out in the subtraction.
    const size_t header = [] {
        game::PlayRecording empty;
        empty.level = "Dirt1";
        return empty.Encode().size();
    }();
    // One whole frame (mask, step, four axes, buttons), then 3599 repeats in runs of up to 128,
    // and a frame count one byte longer than none.
    EXPECT_EQ(held.Encode().size() - header, (1 + 4 + 4 + 1) + (3599 + 127) / 128 + 1);

    // Starts from the held recording so that axis 0 is the only thing that varies. The first frame
    // still has to be written whole, 8 bytes more than the 2 of a later one, and the count takes
    // one more; the 16 spare bytes in the limit cover both.
    game::PlayRecording moving = held;
    for (size_t i = 0; i < moving.frames.size(); ++i)
        moving.frames[i].axes[0] = static_cast<int8_t>(static_cast<int>(i) % 200 - 100);
    // One axis moving every frame: its mask and its value.
    EXPECT_LE(moving.Encode().size() - header, 3600 * 2 + 16);
}

TEST(PlayRecordingTest, JoystickValuesKeepSevenBitsEachWay) {
    struct Case {
        float value;
        int8_t quantised;
    } cases[] = {{0.0f, 0},
                 {1.0f, 127},
                 {-1.0f, -127},
                 {0.5f, 64},  // 63.5 rounds away from zero
                 {-0.5f, -64},
                 {0.004f, 1},
                 {0.0039f, 0},
                 {1.5f, 127},
                 {-3.0f, -127},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(game::RecordedFrame::Quantise(c.value), c.quantised) << c.value;
        // What the game plays with is the value it stores: quantising it again changes nothing.
        EXPECT_EQ(game::RecordedFrame::Quantise(game::RecordedFrame::Value(c.quantised)), c.quantised) << c.value;
    }
}

TEST(PlayRecordingTest, DamagedBytesAreRefusedWithAReason) {
    const std::vector<uint8_t> good = Sample().Encode();
    // The reason is a part of the message and is searched for within it, so the wording around it
    // may change without breaking the test.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "the file is empty"});
    cases.push_back({"another file", {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}, "the file is not a recording"});
    std::vector<uint8_t> future = good;
    // Byte 4 holds the format number. The message must name the format although the bytes were
    // altered without a new checksum, so the format has to be judged before the contents.
    future[4] = 9;
    cases.push_back({"a later format", future, "made by another version of the game (format 9)"});
    std::vector<uint8_t> flipped = good;
    // The length, the opening bytes and the format stay valid, which leaves the checksum to notice
    // the change.
    flipped[good.size() / 2] ^= 0x10;
    cases.push_back({"one bit flipped", flipped, "damaged (its checksum does not match)"});
    std::vector<uint8_t> longer = good;
    // Inserted ahead of the last four bytes, so the file still ends as the good one does and only
    // what comes before has grown.
    longer.insert(longer.end() - 4, 0x81);
    cases.push_back({"a byte too many", longer, "damaged (its checksum does not match)"});
    cases.push_back({"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 30), "cut short"});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(game::PlayRecording::Decode(c.bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // A recording cut anywhere never reads as a shorter one.
    for (size_t n = 0; n < good.size(); ++n) {
        std::string error;
        // Tries each length from 0 up to one byte less than the whole, through a view on the good
        // bytes. Cuts between two frames are among them, where a decoder without a length or
        // checksum test could stop early and report success.
        EXPECT_FALSE(game::PlayRecording::Decode(std::span(good).first(n), &error)) << "cut at " << n;
        EXPECT_FALSE(error.empty()) << "cut at " << n;
    }
}

TEST(PlayRecordingTest, TheHistoryKeepsRecordingsAndStillReadsAFileFromBeforeThem) {
    testing_support::TempFolder folder;
    const std::filesystem::path file = folder.path / "history.sqlite";
    {
        // The first schema: no recording column, no version.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
        // The row names only four columns. The number and the storing time fill themselves in and
        // the rest stay NULL, so loading must cope with NULL in old rows too.
        const char* old =
            "CREATE TABLE attempts (number INTEGER PRIMARY KEY AUTOINCREMENT,"
            " storedAt TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP, level TEXT NOT NULL, controls TEXT, outcome TEXT,"
            " stars INTEGER, correctStar INTEGER, timeStar INTEGER, damageStar INTEGER, durationSeconds REAL,"
            " idleSeconds REAL, damagePoints REAL, unitsDropped INTEGER, unitsSpilled INTEGER,"
            " closestUtilityMeters REAL, movingSeconds REAL, multiMotionShare REAL, cycles TEXT, damage TEXT);"
            "INSERT INTO attempts (level, outcome, stars, durationSeconds) VALUES ('Dirt1', 'Finished', 2, 201.5);";
        ASSERT_EQ(sqlite3_exec(db, old, nullptr, nullptr, nullptr), SQLITE_OK);
        // Closed before the history opens the same file, so the old connection can hold no lock on
        // it.
        sqlite3_close(db);
    }
    // Opening the old file must bring it up to the present schema without losing its row, which
    // the checks below read back.
    game::AttemptHistory history(file);
    std::vector<game::StoredAttempt> rows = history.Load();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].metrics.level, "Dirt1");
    EXPECT_EQ(rows[0].metrics.stars, 2);
    EXPECT_EQ(rows[0].metrics.durationSeconds, 201.5f);
    EXPECT_EQ(rows[0].recordingBytes, 0u);
    EXPECT_TRUE(history.LoadRecording(rows[0].number).empty());

    const std::vector<uint8_t> bytes = Sample().Encode();
    // One attempt with a recording and one without, so that both kinds sit in the same table as
    // the migrated row.
    history.Store(game::AttemptMetrics{.level = "Dirt2", .stars = 2}, bytes);
    history.Store(game::AttemptMetrics{.level = "Dirt2", .stars = 1});
    rows = history.Load();
    ASSERT_EQ(rows.size(), 3u);
    // Rows come back in the order they were stored: the old attempt is 0, the one with the
    // recording 1, the one without 2.
    EXPECT_EQ(rows[1].recordingBytes, bytes.size());
    EXPECT_EQ(history.LoadRecording(rows[1].number), bytes);
    EXPECT_EQ(rows[2].recordingBytes, 0u);
    // No attempt has this number; asking for it gives empty bytes, the same answer as for an
    // attempt without a recording.
    EXPECT_TRUE(history.LoadRecording(999).empty());

    // Looks at the file through a connection of its own, past the history class. SQLite reports
    // user_version as 0 until something sets it, so the old file started at 0 and the upgrade must
    // have written the new number.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), game::AttemptHistory::SchemaVersion);
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(s);
    sqlite3_close(db);
}

}  // namespace
