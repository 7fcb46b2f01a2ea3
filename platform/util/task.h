#pragma once

#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "platform/util/listener_list.h"
#include "platform/util/task_routine.h"

namespace Tarkel::Jobyard {

// Runs a TaskRoutine for code that is not a component, with start, pause, resume and stop, and
// tells its listeners when it has finished. The routine runs on a hidden host: one that belongs to
// the current scene (and goes with it, silently), or one that survives scene loads when
// ignoreSceneChange is set. A Task is a shared handle: copies control the same run.
class Task {
public:
    // manual: true when the task ended through Stop(), false when its routine ran to the end.
    using FinishedHandler = std::function<void(bool manual)>;

private:
    // The hidden host of task routines.
    class TaskManager : public engine::Component {
        GB_COMPONENT(TaskManager, engine::Component)

    public:
        class TaskState : public std::enable_shared_from_this<TaskState> {
        public:
            TaskState(TaskRoutine routine, bool ignoreSceneChange)
                : routine(std::move(routine)), _ignoreSceneChange(ignoreSceneChange) {}

            bool Running() const { return _running; }
            bool Paused() const { return _paused; }
            void Start();
            void Stop() {
                _stopped = true;
                _running = false;
            }
            void Pause() { _paused = true; }
            void Unpause() { _paused = false; }

            ListenerList<bool> Finished;

        private:
            friend class TaskManager;
            TaskRoutine routine;
            bool _running = false;
            bool _paused = false;
            bool _stopped = false;
            bool _ignoreSceneChange = false;
        };

        static std::shared_ptr<TaskState> CreateTask(TaskRoutine routine, bool ignoreSceneChange);
        static std::shared_ptr<TaskState> CreateTask(TaskRoutine routine);

    private:
        static engine::Routine Wrapper(std::shared_ptr<TaskState> state);

        static inline engine::Handle<TaskManager> _singleton;
        static inline engine::Handle<TaskManager> _immortalSingleton;
    };

public:
    Task(TaskRoutine routine, FinishedHandler onFinish, bool ignoreSceneChange, bool autoStart);
    Task(TaskRoutine routine, std::function<void()> onFinish, bool ignoreSceneChange, bool autoStart);
    Task(TaskRoutine routine, bool ignoreSceneChange, bool autoStart);
    Task(TaskRoutine routine, bool ignoreSceneChange);
    Task(TaskRoutine routine, FinishedHandler onFinish);
    Task(TaskRoutine routine, std::function<void()> onFinish);
    explicit Task(TaskRoutine routine);

    bool Running() const;
    bool Paused() const;
    void Start();
    // Ends the task at the routine's next check; listeners hear manual = true.
    void Stop();
    void Pause();
    void Unpause();

    // The event Finished: called once per start, on the frame the end is noticed.
    int AddFinished(FinishedHandler listener);
    bool RemoveFinished(int id);

    // Runs action after `delay`: seconds in one scaled wait when realTime, else physics steps
    // (fixedTime) or frames whose times are summed until they reach the delay. Scene bound.
    static Task DeferredCall(float delay, bool realTime, bool fixedTime, std::function<void()> action);
    static Task DeferredCall(float delay, bool realTime, std::function<void()> action);
    static Task DeferredCall(float delay, std::function<void()> action);

private:
    using FinishedEvent = ListenerList<bool>;

    std::shared_ptr<FinishedEvent> Finished = std::make_shared<FinishedEvent>();
    std::shared_ptr<TaskManager::TaskState> _task;  // shared with the host's routine
};

}  // namespace Tarkel::Jobyard
