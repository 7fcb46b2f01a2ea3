// Routines are C++20 coroutines kept in one list in start order. Each await records what the
// routine waits for in its entry; the main loop calls the three Resume steps, each of which
// resumes, in start order, the routines whose wait is over. A routine stopped while it runs
// (it stopped itself or its owner went away) is destroyed once it has suspended.
#include "engine/routine/routine.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/log.h"
#include "engine/time/time.h"

namespace engine {
namespace detail {

// Says which Resume step may wake the routine. No step wakes None, the state a routine has while
// it runs.
enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, FixedStep, Until, Routine };

struct RoutineEntry {
    uint64_t id = 0;
    uint64_t owner = 0;
    // The entry owns the coroutine frame once the routine has started; DestroyFrame is what frees
    // it.
    Routine::Handle handle;
    WaitKind kind = WaitKind::None;
    double resumeAt = 0;
    int64_t frame = 0;
    std::function<bool()> predicate;
    uint64_t awaited = 0;
    // Set while the coroutine is on the call stack, when its frame must not be destroyed.
    bool running = false;
    // Ended or stopped. The id is gone from the lookup at once, but the entry stays listed until
    // Compact.
    bool finished = false;
};

}  // namespace detail

namespace {

using detail::RoutineEntry;
using detail::WaitKind;

struct SchedulerState {
    // Held by pointer so that entries keep their address when the list grows; promises, byId and
    // running loops refer to them directly.
    std::vector<std::unique_ptr<RoutineEntry>> entries;
    std::unordered_map<uint64_t, RoutineEntry*> byId;
    // Starts at 1 because id 0 means no routine.
    uint64_t nextId = 1;
    // Above 0 while a loop or a first run is using entries; Compact then leaves the list alone.
    int passDepth = 0;
};

SchedulerState& State() {
    static SchedulerState state;
    return state;
}

// The handle is emptied first, because destroying the frame runs destructors of the routine's
// locals, which may call the scheduler again.
void DestroyFrame(RoutineEntry& e) {
    if (e.handle) {
        auto h = e.handle;
        e.handle = {};
        h.destroy();
    }
}

// A running routine only gets marked here; Resume destroys its frame once control is back.
void Finish(RoutineEntry& e) {
    if (e.finished) return;
    e.finished = true;
    State().byId.erase(e.id);
    if (!e.running) DestroyFrame(e);
}

// Resumes one routine and settles its state afterwards.
void Resume(RoutineEntry& e) {
    // Cleared before resuming, since the next await inside the coroutine writes its own wait into
    // the entry.
    e.kind = WaitKind::None;
    e.predicate = nullptr;
    e.running = true;
    e.handle.resume();
    e.running = false;
    // Stopped during its own run: the frame goes even if the routine has just begun a new wait.
    if (e.finished) {
        DestroyFrame(e);
    } else if (e.handle.done()) {
        Finish(e);
    }
}

void Compact() {
    auto& st = State();
    if (st.passDepth > 0) return;
    std::erase_if(st.entries, [](const std::unique_ptr<RoutineEntry>& e) { return e->finished && !e->running; });
}

// Runs the routine up to its first wait. The returned entry may already be finished and is good
// only until the next Compact, which the raised depth holds back during the run.
RoutineEntry* StartEntry(uint64_t ownerId, Routine::Handle h) {
    auto& st = State();
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = st.nextId++;
    entry->owner = ownerId;
    entry->handle = h;
    // Must precede the first resume, because the awaiters find the entry through the promise.
    h.promise().entry = entry.get();
    RoutineEntry* raw = entry.get();
    st.byId[raw->id] = raw;
    st.entries.push_back(std::move(entry));
    ++st.passDepth;
    Resume(*raw);
    --st.passDepth;
    return raw;
}

template <class Ready>
void Pass(Ready ready) {
    auto& st = State();
    ++st.passDepth;
    // The count is fixed first, so routines started during the pass wait for a later one. The
    // second loop condition covers Clear shrinking the list meanwhile.
    const size_t count = st.entries.size();
    for (size_t i = 0; i < count && i < st.entries.size(); ++i) {
        RoutineEntry& e = *st.entries[i];
        if (e.finished || e.running || !e.handle) continue;
        if (ready(e)) Resume(e);
    }
    --st.passDepth;
    Compact();
}

RoutineEntry& EntryOf(Routine::Handle h) { return *h.promise().entry; }

}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle) handle.destroy();
        handle = o.handle;
        o.handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

// After logging, the coroutine goes on to its final suspend, so it ends like one that returned,
// and a routine waiting for it continues.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& ex) {
        Log::Error(std::string("Routine stopped by an exception: ") + ex.what());
    } catch (...) {
        Log::Error("Routine stopped by an unknown exception");
    }
}

// The child runs at once, inside the parent's await. If it ends without waiting, false lets the
// parent go on immediately. Stopping only the parent leaves the child running; StopAll reaches
// both through their shared owner.
bool Routine::ChildAwaiter::await_suspend(std::coroutine_handle<promise_type> parent) {
    RoutineEntry& p = EntryOf(parent);
    RoutineEntry* c = StartEntry(p.owner, child);
    child = {};
    if (c->finished) return false;
    p.kind = WaitKind::Routine;
    p.awaited = c->id;
    return true;
}

RoutineHandle RoutineScheduler::Start(uint64_t ownerId, Routine routine) {
    auto h = routine.Release();
    if (!h) return {};
    RoutineEntry* e = StartEntry(ownerId, h);
    // Copied because Compact may free the entry. A routine that ended in its first run yields an
    // empty handle.
    const uint64_t id = e->id;
    Compact();
    return IsRunning({id}) ? RoutineHandle{id} : RoutineHandle{};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    auto& st = State();
    auto it = st.byId.find(handle.id);
    if (it == st.byId.end()) return;
    Finish(*it->second);
    Compact();
}

void RoutineScheduler::Stop(uint64_t ownerId, RoutineHandle handle) {
    auto& st = State();
    auto it = st.byId.find(handle.id);
    if (it == st.byId.end() || it->second->owner != ownerId) return;
    Finish(*it->second);
    Compact();
}

void RoutineScheduler::StopAll(uint64_t ownerId) {
    // 0 means no owner, so unowned routines cannot be stopped as a group.
    if (ownerId == 0) return;
    auto& st = State();
    ++st.passDepth;
    for (size_t i = 0; i < st.entries.size(); ++i) {
        RoutineEntry& e = *st.entries[i];
        if (e.owner == ownerId && !e.finished) Finish(e);
    }
    --st.passDepth;
    Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) { return State().byId.contains(handle.id); }

int RoutineScheduler::Count() { return static_cast<int>(State().byId.size()); }

int RoutineScheduler::CountOwnedBy(uint64_t ownerId) {
    int n = 0;
    for (auto& [id, e] : State().byId) n += e->owner == ownerId ? 1 : 0;
    return n;
}

void RoutineScheduler::ResumeFrame() {
    Pass([](RoutineEntry& e) {
        switch (e.kind) {
            case WaitKind::NextFrame:
                // A wait begun in frame 10 ends when the count reaches 11, never in the same
                // frame.
                return e.frame < Time::frameCount;
            case WaitKind::Seconds:
                return Time::time >= e.resumeAt;
            case WaitKind::RealSeconds:
                return Time::unscaledTime >= e.resumeAt;
            case WaitKind::Until:
                return !e.predicate || e.predicate();
            case WaitKind::Routine:
                // A child is listed after its parent, so when it ends in this pass the parent has
                // already been checked and continues in the next one.
                return !State().byId.contains(e.awaited);
            default:
                return false;
        }
    });
}

void RoutineScheduler::ResumeEndOfFrame() {
    Pass([](RoutineEntry& e) { return e.kind == WaitKind::EndOfFrame; });
}

void RoutineScheduler::ResumeFixedStep() {
    Pass([](RoutineEntry& e) { return e.kind == WaitKind::FixedStep && e.frame < Time::frameCount + 1; });
}

// A routine that calls this keeps its entry until Resume has destroyed its frame. Ids go on
// counting, so old handles never match new routines.
void RoutineScheduler::Clear() {
    auto& st = State();
    for (auto& e : st.entries) {
        e->finished = true;
        if (!e->running) DestroyFrame(*e);
    }
    st.byId.clear();
    std::erase_if(st.entries, [](const std::unique_ptr<RoutineEntry>& e) { return !e->running; });
}

void Seconds::await_suspend(Routine::Handle h) const {
    auto& e = EntryOf(h);
    e.kind = WaitKind::Seconds;
    // An absolute time: Seconds(2) awaited at 12.5 is due at 14.5. Even a wait of 0 lasts until a
    // later pass.
    e.resumeAt = Time::time + seconds;
}

void RealSeconds::await_suspend(Routine::Handle h) const {
    auto& e = EntryOf(h);
    e.kind = WaitKind::RealSeconds;
    e.resumeAt = Time::unscaledTime + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& e = EntryOf(h);
    e.kind = WaitKind::NextFrame;
    e.frame = Time::frameCount;
}

void EndOfFrame::await_suspend(Routine::Handle h) const { EntryOf(h).kind = WaitKind::EndOfFrame; }

void FixedStep::await_suspend(Routine::Handle h) const {
    auto& e = EntryOf(h);
    e.kind = WaitKind::FixedStep;
    e.frame = Time::frameCount;
}

void Until::await_suspend(Routine::Handle h) {
    auto& e = EntryOf(h);
    e.kind = WaitKind::Until;
    e.predicate = std::move(predicate);
}

// If the other routine has ended, its id is no longer listed and the next ResumeFrame continues
// this one.
void WaitFor::await_suspend(Routine::Handle h) const {
    auto& e = EntryOf(h);
    e.kind = WaitKind::Routine;
    e.awaited = other.id;
}

}  // namespace engine
