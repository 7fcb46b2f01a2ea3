#include "app/groundbreaker-devserver/write_queue.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "app/groundbreaker-devserver/dev_database.h"

namespace devserver {
namespace {

constexpr const char* kGame = DevDatabase::kDefaultGame;

class WriteQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/gb-write-queue-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "dev.sqlite").string();
        DevDatabase create(path_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
    std::string path_;
};

// Writes queued while another is being written share one transaction; one that fails is undone on its
// own and its caller told, while the others are committed and visible to a fresh connection.
TEST_F(WriteQueueTest, AFailedWriteIsUndoneWithoutItsBatchMates) {
    constexpr int kWriters = 24;
    std::vector<bool> failed(kWriters, false);
    {
        WriteQueue queue(path_);
        std::latch holding(1);
        std::latch release(1);
        // Keeps the queue's thread busy so the writes below gather behind it.
        std::thread first([&] {
            queue.Run([&](DevDatabase& db) {
                db.RecordEvent("first", kGame, "starUpdate", "{}", 1);
                holding.count_down();
                release.wait();
            });
        });
        holding.wait();
        std::vector<std::thread> writers;
        for (int i = 0; i < kWriters; ++i) {
            writers.emplace_back([&, i] {
                try {
                    queue.Run([i](DevDatabase& db) {
                        db.RecordEvent("p" + std::to_string(i), kGame, "starUpdate", "{}", 1);
                        if (i % 3 == 0) throw DatabaseError("refused");
                    });
                } catch (const DatabaseError&) {
                    failed[static_cast<std::size_t>(i)] = true;
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // lets them queue up
        release.count_down();
        first.join();
        for (std::thread& writer : writers) writer.join();
    }
    int expectedFailures = 0;
    for (int i = 0; i < kWriters; ++i) {
        EXPECT_EQ(failed[static_cast<std::size_t>(i)], i % 3 == 0) << i;
        expectedFailures += i % 3 == 0;
    }
    DevDatabase reopened(path_);
    EXPECT_EQ(reopened.CountEvents(kGame, "starUpdate"), 1 + kWriters - expectedFailures);
}

}  // namespace
}  // namespace devserver
