#pragma once
// Runs started routines: resumes each when its wait is over. Every routine has an owner key
// (an opaque pointer, usually a ui::UIObject); StopAll(owner) ends every routine of that owner,
// which is how an object's routines end when it is deactivated or destroyed.
//
// Stopping destroys the coroutine frame (locals are destroyed, nothing after the current wait
// runs). Stopping the routine that is running right now takes effect when it next suspends.

#include "platform/engine/Routine.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Starts the routine and runs it at once up to its first wait. Returns an invalid handle
    // for an empty routine. A routine that ends without waiting still gets a (finished) handle.
    RoutineHandle Start(Routine routine, const void* owner = nullptr);

    // A delayed call: runs fn once `seconds` from now (at the earliest in the next frame).
    // Each call is its own entry; repeated calls of the same function are never merged.
    RoutineHandle Invoke(const void* owner, double seconds, std::function<void()> fn);

    void Stop(RoutineHandle handle);
    void StopAll(const void* owner);
    void StopEverything();
    bool IsRunning(RoutineHandle handle) const;
    std::size_t CountOwnedBy(const void* owner) const;
    std::size_t Count() const;

    // Frame loop side.
    void BeginFrame(std::uint64_t frame, double time);
    void RunDue();         // time, next-frame and routine waits that are over
    void RunEndOfFrame();  // end-of-frame waits

    double Now() const { return now_; }
    std::uint64_t Frame() const { return frame_; }
    std::uint64_t EndOfFramePass() const { return endOfFramePass_; }

private:
    struct Entry {
        std::uint64_t id = 0;
        const void* owner = nullptr;
        Routine::Handle root;
        RoutineState state;
        bool running = false;
        bool stopRequested = false;
        bool dead = false;
    };

    bool IsDue(const Entry& entry, bool endOfFrame) const;
    void Resume(Entry& entry);
    void Kill(Entry& entry);
    void Compact();
    void RunPass(bool endOfFrame);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<std::uint64_t, Entry*> byId_;
    std::uint64_t nextId_ = 1;
    std::uint64_t frame_ = 0;
    double now_ = 0;
    std::uint64_t endOfFramePass_ = 0;
    int passDepth_ = 0;
};

}  // namespace engine
