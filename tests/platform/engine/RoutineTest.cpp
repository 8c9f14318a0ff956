/*
 * Drives an Engine by hand to pin down when routines, delayed calls and pause listeners run.
 * StartRoutine runs a coroutine at once up to its first suspension; the later steps happen inside
 * frames, which StepFrame runs singly and Advance runs at 60 per second of engine time. The tests
 * can therefore compare exact frame numbers and call orders without real waiting. Routines hold
 * references to the test's locals, so those locals must stay alive for as long as a routine can
 * still resume.
 */
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Engine;
using engine::Routine;

struct Log {
    std::vector<std::string> lines;
    void operator()(std::string s) { lines.push_back(std::move(s)); }
};

// Tags a step with the frame it ran in, for example "start@0".
std::string At(const Engine& e, const char* what) { return std::string(what) + "@" + std::to_string(e.FrameCount()); }

Routine Steps(Engine& e, Log& log) {
    log(At(e, "start"));
    co_await engine::Wait(0.1);  // six 60 Hz frames
    log(At(e, "after-wait"));
    co_await engine::NextFrame();
    log(At(e, "next-frame"));
    co_await engine::Wait(0);
    log(At(e, "wait-zero"));
    co_await engine::EndOfFrame();  // later in the same frame
    log(At(e, "end-of-frame"));
}

TEST(Routine, StepsHappenAtTheFramesTheirWaitsName) {
    Engine e;
    Log log;
    e.StartRoutine(Steps(e, log));
    ASSERT_EQ(log.lines, std::vector<std::string>{"start@0"});
    // 0.2 s is twelve frames, more than the steps need. The wait ends at frame 6 and NextFrame at
    // 7; Wait(0) still costs a frame and ends at 8, and EndOfFrame resumes within that same frame
    // 8.
    e.Advance(0.2);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"start@0", "after-wait@6", "next-frame@7", "wait-zero@8", "end-of-frame@8"}));
}

TEST(Routine, EndOfFrameRunsAfterLateUpdateOfTheSameFrameAndBeforeDestroy) {
    Engine e;
    Log log;
    e.AddHook(engine::Phase::Input, [&] { log("input"); });
    e.AddHook(engine::Phase::Update, [&] { log("update"); });
    e.AddHook(engine::Phase::Tweens, [&] { log("tweens"); });
    e.AddHook(engine::Phase::LateUpdate, [&] { log("late"); });
    e.AddHook(engine::Phase::Destroy, [&] { log("destroy"); });
    e.SetDrawHook([&] { log("draw"); });
    e.Queue().Post([&] { log("queue"); });
    // The lambda captures nothing and takes its reference as a parameter. Parameters are kept in
    // the coroutine's own frame, while captures would die with the temporary lambda at the end of
    // this statement, before the routine resumes.
    e.StartRoutine([](Log& l) -> Routine {
        // Without this wait the routine would log during StartRoutine, ahead of the input phase.
        co_await engine::NextFrame();
        l("routine");
        co_await engine::EndOfFrame();
        l("eof");
    }(log));
    e.StepFrame();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"input", "queue", "update", "routine", "tweens", "late", "eof",
                                                   "destroy", "draw"}));
}

TEST(Routine, WaitIsMeasuredFromWhenTheRoutineSuspended) {
    Engine e;
    e.Advance(1.0);
    ASSERT_EQ(e.FrameCount(), 60u);
    std::uint64_t resumedAt = 0;
    e.StartRoutine([](Engine& en, std::uint64_t& at) -> Routine {
        co_await engine::Wait(0.4);
        at = en.FrameCount();
    }(e, resumedAt));
    // 0.38 s is 22.8 frames, so 22 run and the count stands at 82. The next 0.02 s brings the
    // total to 24, and the 0.4 s wait that began at frame 60 ends at 84.
    e.Advance(0.38);
    EXPECT_EQ(resumedAt, 0u);
    e.Advance(0.02);
    EXPECT_EQ(resumedAt, 84u);
}

Routine Child(Log& log, int n) {
    log("child" + std::to_string(n) + "-begin");
    co_await engine::NextFrame();
    log("child" + std::to_string(n) + "-end");
}

TEST(Routine, AwaitingAChildRunsItToTheEndFirst) {
    Engine e;
    Log log;
    e.StartRoutine([](Log& l) -> Routine {
        l("parent-begin");
        co_await Child(l, 1);
        l("between");
        co_await Child(l, 2);
        l("parent-end");
    }(log));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"parent-begin", "child1-begin"}));
    // One frame ends the first child, resumes the parent and starts the second child up to its own
    // suspension.
    e.StepFrame();
    EXPECT_EQ(log.lines.back(), "child2-begin");
    e.StepFrame();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"parent-begin", "child1-begin", "child1-end", "between",
                                                   "child2-begin", "child2-end", "parent-end"}));
    EXPECT_EQ(e.Routines().Count(), 0u);
}

TEST(Routine, AwaitingAStartedRoutineWaitsUntilItEndsOrIsStopped) {
    Engine e;
    Log log;
    auto worker = e.StartRoutine([](Log& l) -> Routine {
        co_await engine::Wait(0.5);
        l("worker-done");
    }(log));
    e.StartRoutine([](Log& l, engine::RoutineHandle w) -> Routine {
        co_await w;
        l("waiter-resumed");
    }(log, worker));
    // The worker's wait ends 30 frames after its start. This call runs 27 of them and the next one
    // takes the total to 33, by which time the waiter must have resumed too, after the worker.
    e.Advance(0.45);
    EXPECT_TRUE(log.lines.empty());
    e.Advance(0.1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"worker-done", "waiter-resumed"}));

    auto forever = e.StartRoutine([]() -> Routine {
        for (;;) co_await engine::NextFrame();
    }());
    bool resumed = false;
    e.StartRoutine([](engine::RoutineHandle w, bool& r) -> Routine {
        co_await w;
        r = true;
    }(forever, resumed));
    e.Advance(0.1);
    EXPECT_FALSE(resumed);
    // Being stopped counts as having ended for a routine that awaits the handle; otherwise the
    // waiter would hang for good.
    e.StopRoutine(forever);
    e.StepFrame();
    EXPECT_TRUE(resumed);
}

// Counts destructions, so a test can see whether the locals of a stopped coroutine were cleaned
// up.
struct Guard {
    int* destroyed;
    ~Guard() { ++*destroyed; }
};

TEST(Routine, StoppingDestroysLocalsOfTheWholeChainAndRunsNothingMore) {
    Engine e;
    int destroyed = 0;
    bool ranOn = false;
    auto inner = [](int* d, bool* ran) -> Routine {
        Guard g{d};
        co_await engine::Wait(10);
        *ran = true;
    };
    auto h = e.StartRoutine([](int* d, bool* ran, decltype(inner) in) -> Routine {
        Guard g{d};
        co_await in(d, ran);
        *ran = true;
    }(&destroyed, &ranOn, inner));
    EXPECT_TRUE(e.IsRunning(h));
    e.StopRoutine(h);
    EXPECT_FALSE(e.IsRunning(h));
    // One Guard lives in the outer routine and one in the child it awaits, so 2 means that both
    // coroutine frames are gone. No frame has run since the stop, so the cleanup happens inside
    // StopRoutine.
    EXPECT_EQ(destroyed, 2);
    // Twenty seconds goes well past the ten-second wait, so a routine that was still scheduled
    // would have resumed by now.
    e.Advance(20);
    EXPECT_FALSE(ranOn);
    e.StopRoutine(h);  // stopping again is harmless
}

TEST(Routine, StopAllEndsOnlyTheOwnersRoutines) {
    Engine e;
    int a = 0, b = 0;
    auto counter = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await engine::NextFrame();
        }
    };
    // Only the addresses matter here: they tell the two owners apart.
    int ownerA = 0, ownerB = 0;
    e.StartRoutine(counter(a), &ownerA);
    e.StartRoutine(counter(a), &ownerA);
    e.StartRoutine(counter(b), &ownerB);
    EXPECT_EQ(e.Routines().CountOwnedBy(&ownerA), 2u);
    e.Routines().StopAll(&ownerA);
    e.Advance(0.05);
    // Both ownerA routines counted once when started and not again after StopAll, which gives 2.
    // The ownerB routine counted once at its start and once in each of the three frames in 0.05 s,
    // which gives 4.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
}

TEST(Routine, ARoutineThatStopsItselfEndsAtItsNextSuspension) {
    Engine e;
    int owner = 0;
    int steps = 0;
    e.StartRoutine([](Engine& en, int* o, int& s) -> Routine {
        ++s;
        en.Routines().StopAll(o);  // as when a routine deactivates its own object
        ++s;                       // the current step still finishes
        // The routine ends here instead of being resumed, so the third increment is not reached.
        co_await engine::NextFrame();
        ++s;
    }(e, &owner, steps), &owner);
    e.Advance(0.1);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(e.Routines().Count(), 0u);
}

TEST(Routine, RoutinesStartedDuringTheRoutineStepWaitForTheirOwnFrame) {
    Engine e;
    std::vector<std::uint64_t> frames;
    e.StartRoutine([](Engine& en, std::vector<std::uint64_t>& f) -> Routine {
        co_await engine::NextFrame();
        // The new routine runs at once, in frame 1, and then suspends. The routine step in
        // progress must not pick it up again, so its second entry is 2 and not another 1.
        en.StartRoutine([](Engine& en2, std::vector<std::uint64_t>& f2) -> Routine {
            f2.push_back(en2.FrameCount());
            co_await engine::NextFrame();
            f2.push_back(en2.FrameCount());
        }(en, f));
    }(e, frames));
    e.Advance(0.1);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 2}));
}

TEST(Routine, AnExceptionLeavesTheFrameAndRemovesTheRoutine) {
    Engine e;
    e.StartRoutine([]() -> Routine {
        co_await engine::NextFrame();
        throw std::runtime_error("boom");
    }());
    // The exception passes out of StepFrame to its caller. The routine must be gone by then, so
    // that the next frame runs normally.
    EXPECT_THROW(e.StepFrame(), std::runtime_error);
    EXPECT_EQ(e.Routines().Count(), 0u);
    EXPECT_NO_THROW(e.StepFrame());
}

TEST(Routine, ChildExceptionReachesTheParent) {
    Engine e;
    bool caught = false;
    e.StartRoutine([](bool& c) -> Routine {
        try {
            // The child's exception is rethrown at this co_await, so an ordinary try block in the
            // parent catches it and StepFrame doesn't throw.
            co_await []() -> Routine {
                co_await engine::NextFrame();
                throw std::runtime_error("inner");
            }();
        } catch (const std::runtime_error&) {
            c = true;
        }
    }(caught));
    e.StepFrame();
    EXPECT_TRUE(caught);
}

TEST(DelayedCall, RunsOnceAfterItsDelayAndRepeatedCallsAreNotMerged) {
    Engine e;
    std::vector<std::uint64_t> frames;
    auto note = [&] { frames.push_back(e.FrameCount()); };
    e.Invoke(nullptr, 0.5, note);
    e.Invoke(nullptr, 0.5, note);
    e.Invoke(nullptr, 0.1, note);
    e.Advance(1);
    // Calls run by due time, not in the order they were made: 0.1 s falls on frame 6, and the two
    // equal 0.5 s calls both run at frame 30.
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{6, 30, 30}));
}

TEST(DelayedCall, CancelledCallNeverRunsAndOthersStillDo) {
    Engine e;
    int a = 0, b = 0;
    auto ha = e.Invoke(nullptr, 0.2, [&] { ++a; });
    e.Invoke(nullptr, 0.2, [&] { ++b; });
    e.Advance(0.1);
    e.CancelInvoke(ha);
    // This takes the total to 0.6 s, well past the 0.2 s at which both calls were due.
    e.Advance(0.5);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST(DelayedCall, ZeroDelayRunsInTheNextFrameNotAtOnce) {
    Engine e;
    int calls = 0;
    e.Invoke(nullptr, 0, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    e.StepFrame();
    EXPECT_EQ(calls, 1);
}

TEST(EngineClock, AdvanceRunsWhole60HzFramesAndKeepsTheRemainder) {
    Engine e;
    e.Advance(1.0);
    EXPECT_EQ(e.FrameCount(), 60u);
    EXPECT_NEAR(e.Time(), 1.0, 1e-9);
    EXPECT_NEAR(e.DeltaTime(), 1.0 / 60, 1e-12);
    e.Advance(0.01);  // less than a frame
    EXPECT_EQ(e.FrameCount(), 60u);
    // 0.01 s is 0.6 of a frame. Two of them make 1.2, so a frame runs on the second call and not
    // on the first.
    e.Advance(0.01);
    EXPECT_EQ(e.FrameCount(), 61u);
    e.Tick(0.5);
    EXPECT_NEAR(e.DeltaTime(), 0.5, 1e-12);
    // A negative step is treated as zero, so the delta doesn't go below 0.
    e.Tick(-1);
    EXPECT_EQ(e.DeltaTime(), 0);
}

TEST(EngineClock, TimeShorthandsReadTheCurrentEngine) {
    Engine e;
    e.Advance(0.5);
    EXPECT_NEAR(engine::Time::time(), 0.5, 1e-9);
    EXPECT_EQ(engine::Time::frameCount(), 30u);
    EXPECT_EQ(Engine::Current(), &e);
}

TEST(EnginePause, ListenersHearOnlyChanges) {
    Engine e;
    std::vector<bool> heard;
    auto id = e.AddPauseListener([&](bool p) { heard.push_back(p); });
    e.SetPaused(true);
    e.SetPaused(true);
    e.SetPaused(false);
    e.RemovePauseListener(id);
    // The listener is gone, so heard stays at two entries although the pause state itself still
    // changes.
    e.SetPaused(true);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_TRUE(e.IsPaused());
}

}  // namespace
