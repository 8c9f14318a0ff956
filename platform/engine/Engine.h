#pragma once
// The frame loop. One Tick(dt) runs, in this order:
//   1. Input hooks (touch events queued by the window are dispatched)
//   2. the main-thread queue (network and other background callbacks)
//   3. Update hooks (components' Start and Update)
//   4. routines whose wait is over (time, next frame, awaited routine) and delayed calls
//   5. Tween hooks
//   6. LateUpdate hooks (components' LateUpdate, then layout)
//   7. end-of-frame routines
//   8. Destroy hooks (deferred destruction)
//   9. the draw hook (set by the renderer)
// The ui library registers the hooks; the engine knows nothing of the object tree.
//
// Clocks: a Virtual engine (tests, headless) moves only by Tick/StepFrame/Advance, in 60 Hz
// frames. A Real engine (the window) measures elapsed wall time in RunRealFrame().

#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Routine.h"
#include "platform/engine/RoutineScheduler.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

enum class Phase { Input, Update, Tweens, LateUpdate, Destroy };

class Engine {
public:
    enum class Clock { Real, Virtual };
    static constexpr double kVirtualStep = 1.0 / 60.0;
    // A real frame longer than this (a debugger stop, a suspended laptop) counts as this long.
    static constexpr double kMaxRealDelta = 1.0 / 3.0;

    using Hook = std::function<void()>;
    using HookId = std::uint64_t;

    explicit Engine(Clock clock = Clock::Virtual);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The most recently created engine still alive (the app has exactly one; engines may end
    // in any order).
    static Engine* Current();
    // Makes this engine the current one (a process that drives several apps, one at a time).
    void MakeCurrent();

    // One frame of dt seconds (dt < 0 counts as 0). Called from inside a frame it does nothing.
    void Tick(double dt);
    // Virtual clock: one 60 Hz frame.
    void StepFrame() { Tick(kVirtualStep); }
    // Virtual clock: as many 60 Hz frames as fit into the seconds given plus any remainder of
    // earlier calls; Advance(1.0) runs 60 frames.
    void Advance(double seconds);
    // Real clock: ticks with the wall time since the previous frame; returns that dt.
    double RunRealFrame();
    // Real clock: sleeps until the next frame is due under the target frame rate (no-op when
    // the rate is 0 or below, i.e. unlimited).
    void WaitForNextFrame();

    Clock ClockKind() const { return clock_; }
    double DeltaTime() const { return deltaTime_; }
    double Time() const { return time_; }
    std::uint64_t FrameCount() const { return frameCount_; }
    bool InFrame() const { return inFrame_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int TargetFrameRate() const { return targetFrameRate_; }

    MainThreadQueue& Queue() { return queue_; }
    RoutineScheduler& Routines() { return routines_; }

    RoutineHandle StartRoutine(Routine routine, const void* owner = nullptr) {
        return routines_.Start(std::move(routine), owner);
    }
    void StopRoutine(RoutineHandle h) { routines_.Stop(h); }
    bool IsRunning(RoutineHandle h) const { return routines_.IsRunning(h); }
    RoutineHandle Invoke(const void* owner, double seconds, std::function<void()> fn) {
        return routines_.Invoke(owner, seconds, std::move(fn));
    }
    void CancelInvoke(RoutineHandle h) { routines_.Stop(h); }

    HookId AddHook(Phase phase, Hook hook);
    void RemoveHook(HookId id);
    void SetDrawHook(Hook hook) { drawHook_ = std::move(hook); }

    // App pause (background) and resume (foreground); the window calls it on focus loss and
    // minimise. Listeners are told only on a change. Ticking continues if the caller ticks.
    void SetPaused(bool paused);
    bool IsPaused() const { return paused_; }
    HookId AddPauseListener(std::function<void(bool paused)> listener);
    void RemovePauseListener(HookId id);

private:
    struct PhaseHook {
        HookId id;
        Phase phase;
        Hook hook;
    };
    void RunHooks(Phase phase);

    Clock clock_;
    MainThreadQueue queue_;
    RoutineScheduler routines_;
    std::vector<PhaseHook> hooks_;
    std::vector<std::pair<HookId, std::function<void(bool)>>> pauseListeners_;
    Hook drawHook_;
    HookId nextHookId_ = 1;
    double deltaTime_ = 0;
    double time_ = 0;
    double pendingVirtual_ = 0;
    std::uint64_t frameCount_ = 0;
    int targetFrameRate_ = 60;
    bool paused_ = false;
    bool inFrame_ = false;
    std::chrono::steady_clock::time_point lastRealFrame_;
    std::chrono::steady_clock::time_point nextDue_;
};

// Shorthands for the current engine's clock, for code written against a global time source.
struct Time {
    static double deltaTime();
    static double time();
    static std::uint64_t frameCount();
};

}  // namespace engine
