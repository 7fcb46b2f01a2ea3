#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

namespace detail {
struct RoutineEntry;
}

// Identifies a started routine. Reads as not running once the routine ends or is stopped.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// A timed routine: a coroutine that awaits Seconds, RealSeconds, NextFrame, EndOfFrame,
// FixedStep, Until or another routine. It runs at once up to its first wait when started.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        detail::RoutineEntry* entry = nullptr;
        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }
    bool Valid() const { return static_cast<bool>(handle); }

    // Awaiting a routine runs it as a child of the awaiting routine, with the same owner.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(std::coroutine_handle<promise_type> parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

private:
    Handle handle;
};

// Runs every routine of the game. The main loop calls the Resume steps in its frame order.
class RoutineScheduler {
public:
    // Starts a routine owned by ownerId (0 for none); it runs at once up to its first wait.
    static RoutineHandle Start(uint64_t ownerId, Routine routine);
    static void Stop(RoutineHandle handle);
    // Stops a routine only if ownerId owns it.
    static void Stop(uint64_t ownerId, RoutineHandle handle);
    static void StopAll(uint64_t ownerId);
    static bool IsRunning(RoutineHandle handle);
    static int Count();
    static int CountOwnedBy(uint64_t ownerId);

    // After Update: next-frame, seconds, real-seconds, until and routine waits.
    static void ResumeFrame();
    // After rendering.
    static void ResumeEndOfFrame();
    // After each physics step.
    static void ResumeFixedStep();
    // Destroys every routine without resuming it.
    static void Clear();
};

// Waits this many seconds of scaled game time (frozen while the time scale is 0).
struct Seconds {
    double seconds = 0;
    explicit Seconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits this many seconds of real time.
struct RealSeconds {
    double seconds = 0;
    explicit RealSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the next frame, after Update.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after this frame has been rendered.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after the next physics step.
struct FixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after Update of the first frame in which the predicate holds.
struct Until {
    std::function<bool()> predicate;
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Waits for a routine started elsewhere to end.
struct WaitFor {
    RoutineHandle other;
    explicit WaitFor(RoutineHandle h) : other(h) {}
    bool await_ready() const { return !RoutineScheduler::IsRunning(other); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
