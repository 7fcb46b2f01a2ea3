/*
 * Checks when a coroutine started on a component resumes, and when it ends. Each test starts from
 * a reset runtime with one host object, starts routines on it and advances time by frames, steps
 * or seconds. The routines report through references to the test's locals or through a shared
 * event list, where the host also logs its late update, so the order within a frame can be
 * compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"

using namespace engine;

namespace {

// Global, so it outlives each test; SetUp empties it before the host exists.
std::vector<std::string> events;

class Host : public Component {
    GB_COMPONENT(Host, Component)
public:
    void LateUpdate() override { events.push_back("late"); }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        events.clear();
        host = SceneObject::Create("Host")->AddComponent<Host>();
    }
    void TearDown() override { Runtime::Reset(); }
    Host* host = nullptr;
};

// The coroutine keeps only a reference, so the caller's flag must outlive the wait.
Routine WaitScaled(bool& resumed) {
    co_await Seconds(0.25);
    resumed = true;
}

}  // namespace

TEST_F(RoutineTest, ScaledWaitFreezesWhileTheTimeScaleIsZero) {
    bool resumed = false;
    host->StartRoutine(WaitScaled(resumed));
    Time::timeScale = 0.0f;
    Runtime::RunFrames(120);
    EXPECT_FALSE(resumed);
    Time::timeScale = 1.0f;
    // At 60 frames a second 0.25 s is 15 frames. 14 frames fall short and 16 go past, so rounding
    // on the 15th cannot decide the result. The 120 frozen frames must have added nothing.
    Runtime::RunFrames(14);
    EXPECT_FALSE(resumed);
    Runtime::RunFrames(2);
    EXPECT_TRUE(resumed);
}

TEST_F(RoutineTest, RealSecondsIgnoreTheTimeScale) {
    bool resumed = false;
    auto body = [](bool& r) -> Routine {
        co_await RealSeconds(0.25);
        r = true;
    };
    host->StartRoutine(body(resumed));
    Time::timeScale = 0.0f;
    Runtime::RunFrames(16);
    EXPECT_TRUE(resumed);
}

TEST_F(RoutineTest, EndOfFrameWaitsRunAfterLateUpdate) {
    auto body = []() -> Routine {
        events.push_back("started");
        co_await EndOfFrame{};
        events.push_back("end of frame");
        co_await NextFrame{};
        events.push_back("next frame");
    };
    host->StartRoutine(body());
    EXPECT_EQ(events, std::vector<std::string>{"started"}) << "a routine runs at once up to its first wait";
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"started", "late", "end of frame"}));
    Runtime::Step(1.0f / 60);
    // The next-frame wait resumes before that frame's late update, while the end-of-frame wait
    // came after it.
    EXPECT_EQ(events, (std::vector<std::string>{"started", "late", "end of frame", "next frame", "late"}));
}

TEST_F(RoutineTest, UntilChildRoutinesAndWaitFor) {
    bool flag = false;
    auto child = []() -> Routine {
        co_await NextFrame{};
        events.push_back("child done");
    };
    // The captured flag is reached through the lambda object, not the coroutine frame, so the
    // named lambda has to stay alive while the routine runs.
    auto parent = [&](auto makeChild) -> Routine {
        co_await Until([&] { return flag; });
        events.push_back("flag seen");
        co_await makeChild();
        events.push_back("parent done");
    };
    RoutineHandle h = host->StartRoutine(parent(child));
    Runtime::RunFrames(3);
    EXPECT_TRUE(events.empty() || events == std::vector<std::string>(events.size(), "late"));
    events.clear();
    flag = true;
    Runtime::RunFrames(4);
    // The host logs on every frame; only the order of the routines' own events matters here.
    std::erase(events, "late");
    EXPECT_EQ(events, (std::vector<std::string>{"flag seen", "child done", "parent done"}));
    EXPECT_FALSE(RoutineScheduler::IsRunning(h));

    bool waited = false;
    auto longOne = []() -> Routine { co_await Seconds(0.1); };
    auto waiter = [](RoutineHandle other, bool& w) -> Routine {
        co_await WaitFor(other);
        w = true;
    };
    RoutineHandle other = host->StartRoutine(longOne());
    host->StartRoutine(waiter(other, waited));
    Runtime::Simulate(0.05f);
    EXPECT_FALSE(waited);
    // 0.05 s left the 0.1 s wait pending; the total of 0.15 s ends it and lets the waiter follow.
    Runtime::Simulate(0.1f);
    EXPECT_TRUE(waited);
}

TEST_F(RoutineTest, RoutinesEndWithTheirComponent) {
    int ticks = 0;
    auto ticker = [](int& t) -> Routine {
        while (true) {
            ++t;
            co_await NextFrame{};
        }
    };
    RoutineHandle h = host->StartRoutine(ticker(ticks));
    Runtime::RunFrames(3);
    // One tick comes from the start itself, then one from each of the three frames.
    EXPECT_EQ(ticks, 4);
    host->SetEnabled(false);
    // Disabling ends the routine at once, before another frame runs.
    EXPECT_FALSE(RoutineScheduler::IsRunning(h));
    Runtime::RunFrames(3);
    EXPECT_EQ(ticks, 4);

    host->SetEnabled(true);
    h = host->StartRoutine(ticker(ticks));
    Destroy(&host->sceneObject());
    Runtime::RunFrames(2);
    EXPECT_FALSE(RoutineScheduler::IsRunning(h));
    EXPECT_EQ(RoutineScheduler::Count(), 0);
}

TEST_F(RoutineTest, StopByHandleAndARoutineStoppingItself) {
    int ticks = 0;
    auto ticker = [](int& t) -> Routine {
        while (true) {
            ++t;
            co_await NextFrame{};
        }
    };
    RoutineHandle h = host->StartRoutine(ticker(ticks));
    host->StopRoutine(h);
    // Stopping also clears the caller's handle.
    EXPECT_FALSE(h);
    Runtime::RunFrames(2);
    EXPECT_EQ(ticks, 1);

    auto selfStop = [](Host* self, int& t) -> Routine {
        co_await NextFrame{};
        ++t;
        // Called from inside the routine being stopped: the wait below must never resume, so the
        // count stays at 1.
        self->StopAllRoutines();
        co_await NextFrame{};
        ++t;
    };
    ticks = 0;
    host->StartRoutine(selfStop(host, ticks));
    Runtime::RunFrames(3);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(RoutineScheduler::Count(), 0);
}

TEST_F(RoutineTest, FixedStepWaitsFollowPhysicsSteps) {
    int steps = 0;
    auto body = [](int& s) -> Routine {
        for (int i = 0; i < 5; ++i) {
            co_await FixedStep{};
            ++s;
        }
    };
    host->StartRoutine(body(steps));
    Runtime::Simulate(0.1f);
    EXPECT_EQ(steps, 5) << "0.1 s of 0.02 s steps";
}
