#pragma once
// Timed routines: C++20 coroutines driven by the frame loop.
//
//   engine::Routine Blink(ui::UIObject* lamp) {
//       co_await engine::Wait(0.5);      // resumes in the first frame at least 0.5 s later
//       lamp->SetActive(false);
//       co_await engine::NextFrame();    // resumes in the next frame's routine step
//       co_await OtherRoutine();         // runs a child routine to its end, then goes on
//       co_await engine::EndOfFrame();   // resumes after LateUpdate of this frame
//   }
//
// A Routine is lazy: it does nothing until a RoutineScheduler starts it (or a running routine
// awaits it). Starting runs it at once up to its first wait. `Wait(0)` waits one frame.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class RoutineScheduler;

// What a suspended routine waits for; kept once per started (root) routine.
struct RoutineWait {
    enum class Kind { None, Time, NextFrame, EndOfFrame, Routine };
    Kind kind = Kind::None;
    double wakeTime = 0;          // Time: resume when the clock reaches it
    std::uint64_t frame = 0;      // frame in which the routine suspended
    std::uint64_t endOfFramePass = 0;
    std::uint64_t awaitedId = 0;  // Routine: id of the routine awaited
};

struct RoutineState {
    RoutineScheduler* scheduler = nullptr;
    RoutineWait wait;
    std::coroutine_handle<> leaf;  // innermost coroutine of the chain, the one to resume
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    // Awaiting a routine from another routine runs it as a child to its end.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const;
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    Handle Release() { return std::exchange(handle_, {}); }

    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{handle_}; }

private:
    Handle handle_;
};

// Identifies a started routine (or delayed call). Id 0 is "none".
struct RoutineHandle {
    std::uint64_t id = 0;
    bool Valid() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// Awaitables; usable only inside an engine::Routine.
struct WaitAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct EndOfFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// `co_await handle` waits until the started routine with that handle has ended or was stopped.
struct RoutineHandleAwaiter {
    RoutineHandle awaited;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(double seconds) { return WaitAwaiter{seconds}; }
inline NextFrameAwaiter NextFrame() { return {}; }
inline EndOfFrameAwaiter EndOfFrame() { return {}; }
inline RoutineHandleAwaiter operator co_await(RoutineHandle h) noexcept { return RoutineHandleAwaiter{h}; }

}  // namespace engine
