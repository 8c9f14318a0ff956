/*
 * Keeps one heap entry per routine and steps it from the frame loop. Start runs a routine's first
 * step at once; later BeginFrame sets the clock, and RunDue and RunEndOfFrame resume the entries
 * that IsDue accepts. Resume ends in Kill when the routine is done or a stop was asked for
 * meanwhile. Kill destroys the coroutine frame but only marks the entry dead; Compact frees dead
 * entries once no pass is running, so indexes and references hold during a pass.
 */
#include "platform/engine/RoutineScheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Wait times are compared with a little slack so that 24 frames of 1/60 s satisfy Wait(0.4).
constexpr double kTimeSlack = 1e-6;

// fn is a by-value parameter, so it lives in the coroutine frame and is destroyed uncalled when
// the routine is stopped during the wait.
Routine DelayedCall(double seconds, std::function<void()> fn) {
    co_await Wait(seconds);
    if (fn) fn();
}
}  // namespace

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Routine routine, const void* owner) {
    if (!routine.Valid()) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->owner = owner;
    entry->root = routine.Release();
    entry->state.scheduler = this;
    entry->state.leaf = entry->root;
    entry->root.promise().state = &entry->state;
    Entry& ref = *entry;
    byId_[ref.id] = &ref;
    entries_.push_back(std::move(entry));
    // Taken before the first step: a routine that ends in it is killed, and its entry may be freed
    // before Start returns.
    const RoutineHandle handle{ref.id};
    Resume(ref);
    if (passDepth_ == 0) Compact();
    return handle;
}

RoutineHandle RoutineScheduler::Invoke(const void* owner, double seconds, std::function<void()> fn) {
    return Start(DelayedCall(seconds, std::move(fn)), owner);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    auto it = byId_.find(handle.id);
    if (it == byId_.end()) return;
    Entry& entry = *it->second;
    // A running frame cannot be destroyed under itself, so the stop is noted and Resume carries it
    // out at the next suspension.
    if (entry.running) {
        entry.stopRequested = true;
        return;
    }
    Kill(entry);
    if (passDepth_ == 0) Compact();
}

void RoutineScheduler::StopAll(const void* owner) {
    // Stop can compact entries_, and destructors it triggers can add to it, so ids are collected
    // first; one that has ended meanwhile is simply not found.
    std::vector<std::uint64_t> ids;
    for (const auto& e : entries_)
        if (!e->dead && e->owner == owner) ids.push_back(e->id);
    for (auto id : ids) Stop(RoutineHandle{id});
}

void RoutineScheduler::StopEverything() {
    std::vector<std::uint64_t> ids;
    for (const auto& e : entries_)
        if (!e->dead) ids.push_back(e->id);
    for (auto id : ids) Stop(RoutineHandle{id});
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    auto it = byId_.find(handle.id);
    return it != byId_.end() && !it->second->dead && !it->second->stopRequested;
}

std::size_t RoutineScheduler::CountOwnedBy(const void* owner) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        return !e->dead && !e->stopRequested && e->owner == owner;
    }));
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const auto& e) { return !e->dead && !e->stopRequested; }));
}

void RoutineScheduler::BeginFrame(std::uint64_t frame, double time) {
    frame_ = frame;
    now_ = time;
}

bool RoutineScheduler::IsDue(const Entry& entry, bool endOfFrame) const {
    if (entry.dead || entry.running || entry.stopRequested) return false;
    const RoutineWait& w = entry.state.wait;
    // A wait that holds pass 4 is due when the counter reaches 5; one that holds 5 has to wait for
    // the next RunEndOfFrame.
    if (endOfFrame) return w.kind == RoutineWait::Kind::EndOfFrame && w.endOfFramePass < endOfFramePass_;
    if (w.frame >= frame_) return false;  // never resume in the frame it suspended in
    switch (w.kind) {
        case RoutineWait::Kind::Time: return now_ + kTimeSlack >= w.wakeTime;
        case RoutineWait::Kind::NextFrame: return true;
        // An id no longer in byId_ counts as not running, so finished and stopped routines both
        // release the waiter.
        case RoutineWait::Kind::Routine: return !IsRunning(RoutineHandle{w.awaitedId});
        default: return false;
    }
}

void RoutineScheduler::Resume(Entry& entry) {
    entry.running = true;
    entry.state.wait = RoutineWait{};
    entry.state.leaf.resume();
    entry.running = false;
    if (entry.root.done()) {
        // The promise lives in the frame that Kill destroys, so the error is copied out first.
        std::exception_ptr error = entry.root.promise().error;
        Kill(entry);
        if (error) std::rethrow_exception(error);
        return;
    }
    if (entry.stopRequested) Kill(entry);
}

void RoutineScheduler::Kill(Entry& entry) {
    if (entry.dead) return;
    entry.dead = true;
    byId_.erase(entry.id);
    // Outside a pass, a Start or Stop made by one of those destructors can compact entries_ and
    // free this entry, so the handle is kept in a local.
    auto root = std::exchange(entry.root, {});
    // Destroying the frame runs the locals' destructors, which may stop or start routines.
    if (root) root.destroy();
}

void RoutineScheduler::Compact() {
    std::erase_if(entries_, [](const auto& e) { return e->dead; });
}

void RoutineScheduler::RunPass(bool endOfFrame) {
    ++passDepth_;
    struct DepthGuard {
        RoutineScheduler* s;
        ~DepthGuard() {
            if (--s->passDepth_ == 0) s->Compact();
        }
    } guard{this};
    // Routines started during the pass ran their first step already; they wait for the next.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& entry = *entries_[i];
        if (IsDue(entry, endOfFrame)) Resume(entry);
    }
}

void RoutineScheduler::RunDue() { RunPass(false); }

void RoutineScheduler::RunEndOfFrame() {
    ++endOfFramePass_;
    RunPass(true);
}

}  // namespace engine
