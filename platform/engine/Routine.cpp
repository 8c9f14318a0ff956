/*
 * Implements how routine coroutines suspend, pass control to each other and end. A chain of parent
 * and child routines shares one RoutineState, whose leaf is the coroutine to resume: awaiting a
 * child moves leaf down, and the child's end moves it back up. The wait awaiters only record in
 * that state what is awaited.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/RoutineScheduler.h"

namespace engine {

// Returning the parent's handle resumes it by symmetric transfer, so long chains do not grow the
// stack. A root has no continuation, and the no-op coroutine gives control back to whoever resumed
// it.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& promise = h.promise();
    if (promise.continuation) {
        if (promise.state) promise.state->leaf = promise.continuation;
        return promise.continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    auto& promise = child.promise();
    // The child needs the shared state before it starts, because its own waits are recorded there.
    promise.state = parent.promise().state;
    promise.continuation = parent;
    if (promise.state) promise.state->leaf = child;
    return child;
}

// An exception that ended the child was stored in its promise and surfaces here, at the parent's
// co_await.
void Routine::ChildAwaiter::await_resume() const {
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

// Destroying a coroutine is valid only while it is suspended. After Release the handle is empty,
// so the frame is left to its new holder.
Routine::~Routine() {
    if (handle_) handle_.destroy();
}

namespace {
void Suspend(Routine::Handle h, RoutineWait::Kind kind) {
    RoutineState* state = h.promise().state;
    if (!state) return;
    state->leaf = h;
    // Resetting first keeps fields of an earlier wait, such as awaitedId, out of this one.
    state->wait = RoutineWait{};
    state->wait.kind = kind;
    if (state->scheduler) {
        state->wait.frame = state->scheduler->Frame();
        state->wait.endOfFramePass = state->scheduler->EndOfFramePass();
    }
}
}  // namespace

void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
    Suspend(h, RoutineWait::Kind::Time);
    // Zero and negative waits wake at the current time: at 2.0, Wait(-1) stores 2.0 and Wait(0.5)
    // stores 2.5.
    if (auto* state = h.promise().state; state && state->scheduler)
        state->wait.wakeTime = state->scheduler->Now() + (seconds > 0 ? seconds : 0);
}

void NextFrameAwaiter::await_suspend(Routine::Handle h) const noexcept {
    Suspend(h, RoutineWait::Kind::NextFrame);
}

void EndOfFrameAwaiter::await_suspend(Routine::Handle h) const noexcept {
    Suspend(h, RoutineWait::Kind::EndOfFrame);
}

// Id 0 names no routine, so awaiting it continues at once.
bool RoutineHandleAwaiter::await_ready() const noexcept {
    // Without a scheduler to ask the answer comes at the first check in await_suspend's wait.
    return !awaited.Valid();
}

void RoutineHandleAwaiter::await_suspend(Routine::Handle h) const noexcept {
    Suspend(h, RoutineWait::Kind::Routine);
    if (auto* state = h.promise().state) state->wait.awaitedId = awaited.id;
}

}  // namespace engine
