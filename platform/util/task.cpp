// Tasks run their routine inside a wrapper routine owned by a host component, so the engine's
// rules apply unchanged: the wrapper waits as the routine asks, and it ends silently with its host
// (the scene host goes with its scene; the immortal host survives loads).

#include "platform/util/task.h"

#include <exception>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/routine/routine.h"
#include "engine/time/time.h"

namespace Tarkel::Jobyard {

// Runs while the exception is still being handled, so the bare throw raises it again to sort it by
// type. It goes no further than the log: the coroutine then moves on to its final suspend point.
void TaskRoutine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("Task routine failed: ") + error.what());
    } catch (...) {
        engine::Log::Error("Task routine failed");
    }
}

// The other constructors end up here. onFinish is added before anything else, so it is called
// ahead of listeners added later through AddFinished.
Task::Task(TaskRoutine routine, FinishedHandler onFinish, bool ignoreSceneChange, bool autoStart) {
    if (onFinish) Finished->Add(std::move(onFinish));
    _task = TaskManager::CreateTask(std::move(routine), ignoreSceneChange);
    // TaskFinished: the state passes `manual` on to the task's own listeners, which it keeps alive
    // for as long as the run may report.
    std::shared_ptr<FinishedEvent> finished = Finished;
    // Captures the shared event and not this, because the Task object may be a temporary that is
    // gone long before the run ends.
    _task->Finished.Add([finished](bool manual) { finished->Invoke(manual); });
    // Starting comes last, when the state exists and its end already reaches the listeners.
    if (autoStart) Start();
}

// Wraps a callback that does not care how the task ended. An empty function becomes an empty
// handler, which is not added at all; wrapped in the lambda it would throw when called.
Task::Task(TaskRoutine routine, std::function<void()> onFinish, bool ignoreSceneChange, bool autoStart)
    : Task(std::move(routine),
           onFinish ? FinishedHandler([action = std::move(onFinish)](bool) { action(); }) : FinishedHandler(),
           ignoreSceneChange, autoStart) {}

Task::Task(TaskRoutine routine, bool ignoreSceneChange, bool autoStart)
    : Task(std::move(routine), FinishedHandler(), ignoreSceneChange, autoStart) {}

// This form and the shorter ones below start the task at once; those without ignoreSceneChange are
// bound to the scene.
Task::Task(TaskRoutine routine, bool ignoreSceneChange)
    : Task(std::move(routine), FinishedHandler(), ignoreSceneChange, true) {}

Task::Task(TaskRoutine routine, FinishedHandler onFinish)
    : Task(std::move(routine), std::move(onFinish), false, true) {}

Task::Task(TaskRoutine routine, std::function<void()> onFinish)
    : Task(std::move(routine), std::move(onFinish), false, true) {}

Task::Task(TaskRoutine routine) : Task(std::move(routine), FinishedHandler(), false, true) {}

bool Task::Running() const { return _task->Running(); }
bool Task::Paused() const { return _task->Paused(); }
void Task::Start() { _task->Start(); }
void Task::Stop() { _task->Stop(); }
void Task::Pause() { _task->Pause(); }
void Task::Unpause() { _task->Unpause(); }

int Task::AddFinished(FinishedHandler listener) { return Finished->Add(std::move(listener)); }
bool Task::RemoveFinished(int id) { return Finished->Remove(id); }

namespace {

// The parameters are taken by value because the coroutine keeps its own copies across its waits,
// after the caller's arguments are gone. realTime wins when both flags are set.
TaskRoutine DeferredRoutine(float delay, bool realTime, bool fixedTime, std::function<void()> action) {
    if (realTime) {
        co_yield TaskWait::Seconds(delay);
    } else if (fixedTime) {
        float elapsed = 0;
        // With delay 0.05 and steps of 0.02, elapsed goes 0.02, 0.04, 0.06, so action runs after
        // three steps.
        while (elapsed < delay) {
            elapsed += engine::Time::fixedDeltaTime;
            co_yield TaskWait::FixedStep();
        }
    } else {
        float elapsed = 0;
        // A delay of 0 or less skips the loop, and action runs without a wait of its own.
        while (elapsed < delay) {
            elapsed += engine::Time::deltaTime;
            co_yield TaskWait::NextFrame();
        }
    }
    if (action) action();
}

}  // namespace

// Passes false for ignoreSceneChange, so action is not run if the scene goes before the delay is
// over.
Task Task::DeferredCall(float delay, bool realTime, bool fixedTime, std::function<void()> action) {
    return Task(DeferredRoutine(delay, realTime, fixedTime, std::move(action)), false, true);
}

Task Task::DeferredCall(float delay, bool realTime, std::function<void()> action) {
    return DeferredCall(delay, realTime, false, std::move(action));
}

Task Task::DeferredCall(float delay, std::function<void()> action) {
    return DeferredCall(delay, false, false, std::move(action));
}

std::shared_ptr<Task::TaskManager::TaskState> Task::TaskManager::CreateTask(TaskRoutine routine,
                                                                            bool ignoreSceneChange) {
    // Each kind of host is created when first needed, and again once its handle no longer finds
    // one.
    if (ignoreSceneChange && !_immortalSingleton) {
        engine::SceneObject* host = engine::SceneObject::Create("ImmortalTaskManager");
        engine::DontDestroyOnLoad(host);
        _immortalSingleton = host->AddComponent<TaskManager>();
    } else if (!ignoreSceneChange && !_singleton) {
        engine::SceneObject* host = engine::SceneObject::Create("TaskManager");
        _singleton = host->AddComponent<TaskManager>();
    }
    // The state has to be owned by a shared_ptr, since Start calls shared_from_this on it. It is
    // not started here.
    return std::make_shared<TaskState>(std::move(routine), ignoreSceneChange);
}

std::shared_ptr<Task::TaskManager::TaskState> Task::TaskManager::CreateTask(TaskRoutine routine) {
    return CreateTask(std::move(routine), false);
}

void Task::TaskManager::TaskState::Start() {
    // Set before the wrapper is launched, because the wrapper's loop runs only while this is true.
    _running = true;
    TaskManager* host = _ignoreSceneChange ? _immortalSingleton.Get() : _singleton.Get();
    if (host == nullptr) {
        // The host went with its scene since the task was made: a new one takes its place.
        CreateTask(TaskRoutine(), _ignoreSceneChange);
        // The call above is made only to create the host, and the empty task it returns is
        // dropped; the handle must therefore be read again.
        host = _ignoreSceneChange ? _immortalSingleton.Get() : _singleton.Get();
    }
    // The wrapper gets its own share of the state, so the run goes on even when no Task handle is
    // left.
    host->StartRoutine(Wrapper(shared_from_this()));
}

engine::Routine Task::TaskManager::Wrapper(std::shared_ptr<TaskState> state) {
    // Waiting a frame before the first advance gives the code that made a self-starting task time
    // to add its listeners.
    co_await engine::NextFrame();
    // Stop only sets flags, which are looked at between waits: stopped one second into a
    // five-second wait, the task reports its end when the remaining four have passed.
    while (state->_running) {
        // A pause does not interrupt a wait in progress; it holds back the next advance. Checking
        // every frame lets Stop end a paused task too.
        if (state->_paused) {
            co_await engine::NextFrame();
            continue;
        }
        // An empty result means the routine has no further wait to ask for and is treated as its
        // end.
        const std::optional<TaskWait> wait = state->routine.Advance();
        if (!wait) {
            state->_running = false;
            break;
        }
        // The routine only describes its wait as data; the awaiting is done here, in the coroutine
        // the engine runs.
        switch (wait->kind) {
            case TaskWait::Kind::Frame:
                co_await engine::NextFrame();
                break;
            case TaskWait::Kind::Seconds:
                co_await engine::Seconds(wait->seconds);
                break;
            case TaskWait::Kind::FixedStep:
                co_await engine::FixedStep();
                break;
            case TaskWait::Kind::EndOfFrame:
                co_await engine::EndOfFrame();
                break;
        }
    }
    // On both ways out of the loop _running is already false, so a listener asking Running() sees
    // an ended task. If the host goes first, this line is not reached.
    state->Finished.Invoke(state->_stopped);
}

}  // namespace Tarkel::Jobyard
