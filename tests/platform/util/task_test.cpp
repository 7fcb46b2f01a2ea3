/*
 * Drives coroutine tasks frame by frame on the headless runtime and checks when they step, pause,
 * stop and report their end. A routine advances while the runtime runs, not while the test's own
 * code does. Finished handlers receive true after a Stop and false when the routine ended by
 * itself, even by throwing. The later tests use the same stepping for deferred calls and for tasks
 * whose host is lost in a scene load.
 */
#include "platform/util/task.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"
#include "tests/support/headless_test.h"

namespace Tarkel::Jobyard {
namespace {

using engine::Runtime;

// Counts its steps, waiting a frame after each, for `steps` steps.
TaskRoutine Counter(int* count, int steps) {
    for (int i = 0; i < steps; ++i) {
        ++*count;
        // The yield follows the increment, so the count shows how many steps have begun. The
        // routine keeps the raw pointer, so the counter must outlive its last advance.
        co_yield TaskWait::NextFrame();
    }
}

class TaskTest : public testing_support::HeadlessTest {
protected:
    // Holds one entry for each report, in order, so both its length and its values matter. The
    // handler captures the fixture and must not be called after it is gone.
    std::vector<bool> finished;
    Task::FinishedHandler Record() {
        return [this](bool manual) { finished.push_back(manual); };
    }
};

TEST_F(TaskTest, RunsToTheEndAndReportsOnce) {
    int count = 0;
    Task task(Counter(&count, 3), Record());
    EXPECT_TRUE(task.Running());
    EXPECT_EQ(count, 0) << "the first step waits a frame";
    // Ten frames are well over the three steps needed, so a second report would show up as an
    // extra entry.
    Runtime::RunFrames(10);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(task.Running());
    EXPECT_EQ(finished, std::vector<bool>{false});
    EXPECT_NE(engine::SceneObject::Find("TaskManager"), nullptr);
}

TEST_F(TaskTest, WithoutAutoStartNothingHappensUntilStart) {
    int count = 0;
    // The third argument switches off auto start. The fourth chooses the host that survives scene
    // loads when true.
    Task task(Counter(&count, 2), Record(), false, false);
    Runtime::RunFrames(5);
    EXPECT_FALSE(task.Running());
    EXPECT_EQ(count, 0);
    task.Start();
    EXPECT_TRUE(task.Running());
    Runtime::RunFrames(5);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(finished, std::vector<bool>{false});
}

TEST_F(TaskTest, PauseHoldsItsPlaceAndStopWhilePausedIsManual) {
    int count = 0;
    Task task(Counter(&count, 100), Record());
    Runtime::RunFrames(3);
    // Comparing with a snapshot keeps the test independent of how many frames the start itself
    // takes.
    const int before = count;
    task.Pause();
    EXPECT_TRUE(task.Paused());
    Runtime::RunFrames(5);
    EXPECT_EQ(count, before);
    task.Unpause();
    Runtime::RunFrames(2);
    EXPECT_EQ(count, before + 2);
    task.Pause();
    task.Stop();
    EXPECT_TRUE(finished.empty()) << "the end is noticed at the next check";
    // Stop does not call the handler itself. A paused task still gets its end check in the next
    // frame, so it need not be resumed first.
    Runtime::RunFrames(1);
    EXPECT_EQ(finished, std::vector<bool>{true});
    EXPECT_FALSE(task.Running());
}

TEST_F(TaskTest, ListenersCanBeAddedAndRemovedOnTheTask) {
    int count = 0;
    int plain = 0;
    Task task(Counter(&count, 1), [&plain] { ++plain; });
    const int id = task.AddFinished(Record());
    int removed = 0;
    const int other = task.AddFinished([&removed](bool) { ++removed; });
    EXPECT_TRUE(task.RemoveFinished(other));
    Runtime::RunFrames(3);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(finished.size(), 1u);
    // The id can still be removed after the task has finished and reported.
    EXPECT_TRUE(task.RemoveFinished(id));
}

TEST_F(TaskTest, DeferredCallCountsFrameTimesFromItsFirstAdvance) {
    int calls = 0;
    Task::DeferredCall(0.5f, [&calls] { ++calls; });
    // Frame k adds its 1/60 s at the k-th advance; the action runs at the advance after the sum
    // reaches 0.5 s.
    float sum = 0;
    // Adding 1/60 repeatedly in float may not reach 0.5 at exactly frame 30, so the loop finds the
    // frame with the same additions instead of assuming it.
    int reachedAt = 0;
    for (int frame = 1; sum < 0.5f; ++frame) {
        sum += 1.0f / 60;
        reachedAt = frame;
    }
    Runtime::RunFrames(reachedAt);
    EXPECT_EQ(calls, 0);
    Runtime::RunFrames(1);
    EXPECT_EQ(calls, 1);
    Runtime::RunFrames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(TaskTest, DeferredCallOfZeroRunsOneFrameLaterAndPausedTimeDoesNotCount) {
    int calls = 0;
    Task::DeferredCall(0.0f, [&calls] { ++calls; });
    EXPECT_EQ(calls, 0);
    // Even a zero delay does not run the action inside the call; it needs one frame.
    Runtime::RunFrames(1);
    EXPECT_EQ(calls, 1);

    int scaled = 0;
    Task::DeferredCall(0.1f, [&scaled] { ++scaled; });
    engine::Time::timeScale = 0;
    // At time scale 0 these 120 frames add nothing to the delay. The 12 frames afterwards give
    // about 0.2 s, enough for 0.1 s plus the extra advance.
    Runtime::RunFrames(120);
    EXPECT_EQ(scaled, 0);
    engine::Time::timeScale = 1;
    Runtime::RunFrames(12);
    EXPECT_EQ(scaled, 1);
}

TEST_F(TaskTest, DeferredCallInSecondsAndInPhysicsSteps) {
    int seconds = 0;
    int steps = 0;
    Task::DeferredCall(0.25f, true, [&seconds] { ++seconds; });
    Task::DeferredCall(0.1f, false, true, [&steps] { ++steps; });
    // 0.2 s falls short of the 0.25 s delay, and the further 0.1 s below carries it past.
    Runtime::Simulate(0.2f);
    EXPECT_EQ(seconds, 0);
    EXPECT_EQ(steps, 1);  // five steps of 0.02 s
    Runtime::Simulate(0.1f);
    EXPECT_EQ(seconds, 1);
}

TEST_F(TaskTest, OnlyTheImmortalHostOutlivesASceneLoad) {
    engine::SceneManager::SetBuildList({"First", "Second"});
    // The builder accepts any scene name and creates nothing, so the task hosts are the objects of
    // interest.
    engine::SceneManager::SetSceneBuilder([](const std::string&) { return true; });
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("First"));
    int sceneCount = 0;
    int immortalCount = 0;
    std::vector<bool> sceneFinished;
    Task sceneTask(Counter(&sceneCount, 1000), [&sceneFinished](bool manual) { sceneFinished.push_back(manual); });
    Task immortalTask(Counter(&immortalCount, 20), Record(), true, true);
    Runtime::RunFrames(3);
    engine::SceneManager::LoadScene(1);
    // This frame lets the load take place before the count is read, so later growth would mean the
    // scene task survived.
    Runtime::RunFrames(1);
    const int sceneAtLoad = sceneCount;
    Runtime::RunFrames(30);
    EXPECT_EQ(sceneCount, sceneAtLoad) << "the scene host went with its scene";
    // A task that loses its host just stops advancing: its handler is not called at all.
    EXPECT_TRUE(sceneFinished.empty());
    EXPECT_EQ(immortalCount, 20);
    EXPECT_EQ(finished, std::vector<bool>{false});
    EXPECT_EQ(engine::SceneObject::Find("TaskManager"), nullptr);
    EXPECT_NE(engine::SceneObject::Find("ImmortalTaskManager"), nullptr);

    // A task made now gets a new scene host.
    int later = 0;
    Task laterTask(Counter(&later, 2));
    Runtime::RunFrames(4);
    EXPECT_EQ(later, 2);
}

TEST_F(TaskTest, AStepThatThrowsEndsTheTaskWithAnError) {
    engine::LogCapture log;
    // A lambda coroutine reads captures from the closure object, not from its own frame. This one
    // captures nothing, so it does not depend on the closure's lifetime.
    auto thrower = []() -> TaskRoutine {
        co_yield TaskWait::NextFrame();
        throw std::runtime_error("boom");
    };
    Task task(thrower(), Record());
    Runtime::RunFrames(4);
    EXPECT_FALSE(task.Running());
    // A throw counts as an end that was not manual, hence false; the error log is what sets it
    // apart from a normal end.
    EXPECT_EQ(finished, std::vector<bool>{false});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Task routine failed: boom"));
}

}  // namespace
}  // namespace Tarkel::Jobyard
