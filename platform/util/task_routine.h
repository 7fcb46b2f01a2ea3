#pragma once

#include <coroutine>
#include <optional>
#include <utility>

namespace Tarkel::Jobyard {

// What a task's routine waits for before its next step.
struct TaskWait {
    enum class Kind { Frame, Seconds, FixedStep, EndOfFrame };
    Kind kind = Kind::Frame;
    float seconds = 0;  // for Kind::Seconds: scaled game time

    static TaskWait NextFrame() { return {Kind::Frame, 0}; }
    static TaskWait Seconds(float seconds) { return {Kind::Seconds, seconds}; }
    static TaskWait FixedStep() { return {Kind::FixedStep, 0}; }
    static TaskWait EndOfFrame() { return {Kind::EndOfFrame, 0}; }
};

// A routine that a Task advances one step at a time: a coroutine that `co_yield`s a TaskWait
// between its steps.
//
//   TaskRoutine Blink(Light& light) {
//     for (int i = 0; i < 3; ++i) { light.Toggle(); co_yield TaskWait::Seconds(0.5f); }
//   }
class TaskRoutine {
public:
    struct promise_type {
        TaskWait wait;
        TaskRoutine get_return_object() {
            return TaskRoutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(TaskWait next) noexcept {
            wait = next;
            return {};
        }
        void return_void() noexcept {}
        // A step that throws ends the routine; the error is logged.
        void unhandled_exception() noexcept;
    };

    TaskRoutine() = default;
    TaskRoutine(TaskRoutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    TaskRoutine& operator=(TaskRoutine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    TaskRoutine(const TaskRoutine&) = delete;
    TaskRoutine& operator=(const TaskRoutine&) = delete;
    ~TaskRoutine() {
        if (handle_) handle_.destroy();
    }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }

    // Runs the routine up to its next co_yield and returns what it waits for; nothing once it has
    // ended (or when there is no routine).
    std::optional<TaskWait> Advance() {
        if (Done()) return std::nullopt;
        handle_.resume();
        if (handle_.done()) return std::nullopt;
        return handle_.promise().wait;
    }

private:
    explicit TaskRoutine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    std::coroutine_handle<promise_type> handle_;
};

}  // namespace Tarkel::Jobyard
