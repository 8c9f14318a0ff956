#include "platform/engine/Engine.h"

#include <algorithm>
#include <thread>

namespace engine {

namespace {
// Live engines in creation order; the newest is the current one. A list rather than a single
// pointer so that engines may end in any order without leaving a dangling current engine.
std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> live;
    return live;
}
}  // namespace

Engine::Engine(Clock clock) : clock_(clock) {
    LiveEngines().push_back(this);
    lastRealFrame_ = std::chrono::steady_clock::now();
    nextDue_ = lastRealFrame_;
}

Engine::~Engine() {
    routines_.StopEverything();
    std::erase(LiveEngines(), this);
}

Engine* Engine::Current() { return LiveEngines().empty() ? nullptr : LiveEngines().back(); }

void Engine::MakeCurrent() {
    std::erase(LiveEngines(), this);
    LiveEngines().push_back(this);
}

void Engine::Tick(double dt) {
    if (inFrame_) return;  // a frame never starts inside another one
    deltaTime_ = dt > 0 ? dt : 0;
    time_ += deltaTime_;
    ++frameCount_;
    inFrame_ = true;
    struct FrameGuard {
        bool& flag;
        ~FrameGuard() { flag = false; }
    } guard{inFrame_};
    routines_.BeginFrame(frameCount_, time_);

    RunHooks(Phase::Input);
    queue_.Drain();
    RunHooks(Phase::Update);
    routines_.RunDue();
    RunHooks(Phase::Tweens);
    RunHooks(Phase::LateUpdate);
    routines_.RunEndOfFrame();
    RunHooks(Phase::Destroy);
    if (drawHook_) drawHook_();
}

void Engine::Advance(double seconds) {
    if (seconds > 0) pendingVirtual_ += seconds;
    // The slack keeps 0.1 s from coming out as 5 frames plus a sliver.
    while (pendingVirtual_ >= kVirtualStep - 1e-9) {
        pendingVirtual_ -= kVirtualStep;
        StepFrame();
    }
    if (pendingVirtual_ < 0) pendingVirtual_ = 0;
}

double Engine::RunRealFrame() {
    const auto now = std::chrono::steady_clock::now();
    double dt = std::chrono::duration<double>(now - lastRealFrame_).count();
    lastRealFrame_ = now;
    dt = std::clamp(dt, 0.0, kMaxRealDelta);
    Tick(dt);
    return dt;
}

void Engine::WaitForNextFrame() {
    if (targetFrameRate_ <= 0) return;
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / targetFrameRate_));
    const auto now = std::chrono::steady_clock::now();
    nextDue_ += period;
    // After a long stall, start counting again from now instead of racing to catch up.
    if (nextDue_ < now) nextDue_ = now;
    std::this_thread::sleep_until(nextDue_);
}

Engine::HookId Engine::AddHook(Phase phase, Hook hook) {
    const HookId id = nextHookId_++;
    hooks_.push_back(PhaseHook{id, phase, std::move(hook)});
    return id;
}

void Engine::RemoveHook(HookId id) {
    std::erase_if(hooks_, [id](const PhaseHook& h) { return h.id == id; });
}

void Engine::RunHooks(Phase phase) {
    std::vector<Hook> due;
    for (const auto& h : hooks_)
        if (h.phase == phase) due.push_back(h.hook);
    for (auto& hook : due) hook();
}

void Engine::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    const auto listeners = pauseListeners_;
    for (const auto& [id, fn] : listeners)
        if (fn) fn(paused);
}

Engine::HookId Engine::AddPauseListener(std::function<void(bool)> listener) {
    const HookId id = nextHookId_++;
    pauseListeners_.emplace_back(id, std::move(listener));
    return id;
}

void Engine::RemovePauseListener(HookId id) {
    std::erase_if(pauseListeners_, [id](const auto& l) { return l.first == id; });
}

double Time::deltaTime() { return Engine::Current() ? Engine::Current()->DeltaTime() : 0; }
double Time::time() { return Engine::Current() ? Engine::Current()->Time() : 0; }
std::uint64_t Time::frameCount() { return Engine::Current() ? Engine::Current()->FrameCount() : 0; }

}  // namespace engine
