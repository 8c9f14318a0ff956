/*
 * Records component callbacks in a log and compares it, order included, with the expected lines.
 * Awake, OnEnable and OnDisable show up during the call that causes them, while Start, Update and
 * OnDestroy wait for a frame, so the place of each StepFrame matters. Later tests check that
 * routines and delayed calls end with the object that owns them. Many tests clear the log after
 * the setup, so that only the step under test is compared.
 */
#include "SceneFixture.h"

namespace {

using Lines = std::vector<std::string>;

class Lifecycle : public SceneTest {
protected:
    // Removes per-frame calls so the tests can look at transitions only.
    Lines Transitions() const {
        // Works on a copy and leaves the log itself alone. Start, pause and destroy lines pass
        // through as well, not just enabling and disabling.
        Lines out;
        for (const auto& l : log)
            if (l.find(":Update") == std::string::npos && l.find(":LateUpdate") == std::string::npos) out.push_back(l);
        return out;
    }
};

TEST_F(Lifecycle, CreationRunsAwakeAndOnEnableAtOnceAndStartBeforeTheFirstUpdate) {
    auto* o = ui::UIObject::Create("A");
    o->AddComponent<Recorder>(&log);
    // Checked before any frame has run, so both calls must come from AddComponent itself. The
    // second frame below must not repeat Start.
    EXPECT_EQ(log, (Lines{"A:Awake", "A:OnEnable"}));
    engine.StepFrame();
    engine.StepFrame();
    EXPECT_EQ(log, (Lines{"A:Awake", "A:OnEnable", "A:Start", "A:Update", "A:LateUpdate", "A:Update",
                          "A:LateUpdate"}));
}

TEST_F(Lifecycle, ComponentOnAnInactiveObjectWaitsForActivation) {
    auto* parent = ui::UIObject::Create("P");
    parent->SetActive(false);
    auto* child = parent->AddChild("C");
    child->AddComponent<Recorder>(&log);
    engine.StepFrame();
    // Awake is held back too, not only OnEnable, so a component on a hidden object has run none of
    // its callbacks yet.
    EXPECT_TRUE(log.empty());
    parent->SetActive(true);
    EXPECT_EQ(log, (Lines{"C:Awake", "C:OnEnable"}));
}

TEST_F(Lifecycle, ParentActivityReachesChildrenParentsFirst) {
    auto* p = ui::UIObject::Create("P");
    auto* c = p->AddChild("C");
    auto* g = c->AddChild("G");
    for (auto* o : {p, c, g}) o->AddComponent<Recorder>(&log);
    engine.StepFrame();
    // Drops the Awake, OnEnable, Start and first update lines of the three recorders.
    log.clear();

    p->SetActive(false);
    EXPECT_EQ(log, (Lines{"P:OnDisable", "C:OnDisable", "G:OnDisable"}));
    // The child's own flag stays set; only the combined state changes, which is how it can come
    // back with its parent.
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->activeInHierarchy());
    engine.StepFrame();
    EXPECT_EQ(log.size(), 3u) << "no Update while inactive";

    log.clear();
    p->SetActive(true);
    engine.StepFrame();
    EXPECT_EQ(Transitions(), (Lines{"P:OnEnable", "C:OnEnable", "G:OnEnable"})) << "no second Awake or Start";
}

TEST_F(Lifecycle, ChildInactiveItselfStaysQuietWhenTheParentReturns) {
    auto* p = ui::UIObject::Create("P");
    auto* c = p->AddChild("C");
    c->AddComponent<Recorder>(&log);
    c->SetActive(false);
    p->SetActive(false);
    p->SetActive(true);
    // The parent's return adds no line, because the child's own flag is still off.
    EXPECT_EQ(log, (Lines{"C:Awake", "C:OnEnable", "C:OnDisable"}));
}

TEST_F(Lifecycle, DisablingAComponentStopsItsUpdatesButNotTheObject) {
    auto* o = ui::UIObject::Create("A");
    auto* r = o->AddComponent<Recorder>(&log);
    // Disabled before its first frame, so Start is put off as well and follows the second
    // OnEnable.
    r->SetEnabled(false);
    engine.StepFrame();
    EXPECT_EQ(log, (Lines{"A:Awake", "A:OnEnable", "A:OnDisable"}));
    r->SetEnabled(true);
    engine.StepFrame();
    EXPECT_EQ(Transitions(), (Lines{"A:Awake", "A:OnEnable", "A:OnDisable", "A:OnEnable", "A:Start"}));
}

TEST_F(Lifecycle, DestroyDisablesAtOnceAndRunsOnDestroyAtTheEndOfTheFrame) {
    auto* p = ui::UIObject::Create("P");
    auto* c = p->AddChild("C");
    bool freed = false;
    p->AddComponent<Recorder>(&log);
    // The flag is a local of this test, and the frame stepped below frees the component while that
    // local still exists.
    c->AddComponent<Recorder>(&log)->destroyedFlag = &freed;
    engine.StepFrame();
    log.clear();

    ui::ObjectRef ref = c;
    ui::UIObject::Destroy(p);
    // Destroying the parent marks the whole subtree at once, parents first, and removes it from
    // lookups and from the root's children. OnDestroy is missing here because it waits for the
    // frame.
    EXPECT_EQ(log, (Lines{"P:OnDisable", "C:OnDisable"}));
    EXPECT_TRUE(p->destroyed());
    EXPECT_TRUE(c->destroyed());
    EXPECT_FALSE(ref.Alive());
    EXPECT_EQ(ui::UIObject::Find("P"), nullptr);
    EXPECT_EQ(ui::UIObject::Find("C"), nullptr);
    EXPECT_EQ(root()->childCount(), 0u);
    EXPECT_FALSE(freed) << "memory stays until the end of the frame";

    ui::UIObject::Destroy(p);  // twice is harmless
    engine.StepFrame();
    // Each object has a single OnDestroy line, although Destroy was called twice on P.
    EXPECT_EQ(log, (Lines{"P:OnDisable", "C:OnDisable", "P:OnDestroy", "C:OnDestroy"}));
    EXPECT_TRUE(freed);
}

TEST_F(Lifecycle, DestroyDuringUpdateKeepsTheFrameSafe) {
    // A component that destroys its sibling object and itself while the frame iterates.
    struct Killer : ui::Component {
        ui::ObjectRef victim;
        void Update() override {
            // B is marked through a reference, then the component's own object goes while its
            // Update is still running. This works because memory is kept until the end of the
            // frame.
            ui::UIObject::Destroy(victim.Get());
            ui::UIObject::Destroy(object());
        }
    };
    auto* a = ui::UIObject::Create("A");
    auto* b = ui::UIObject::Create("B");
    b->AddComponent<Recorder>(&log);
    a->AddComponent<Killer>()->victim = b;
    engine.StepFrame();
    // B's Start comes before its OnDisable, so starts had run before A's Update destroyed it.
    // Update lines are filtered out, so the test leaves open whether B still got one.
    EXPECT_EQ(Transitions(), (Lines{"B:Awake", "B:OnEnable", "B:Start", "B:OnDisable", "B:OnDestroy"}));
    EXPECT_EQ(root()->childCount(), 0u);
}

TEST_F(Lifecycle, DelayedDestroyHappensAfterTheDelayEvenWhenInactive) {
    auto* o = ui::UIObject::Create("A");
    // The timer does not depend on the object being active, unlike calls made with Invoke on an
    // object. It is still waiting at 0.25 and has passed at 0.35.
    ui::UIObject::Destroy(o, 0.3);
    o->SetActive(false);
    engine.Advance(0.25);
    EXPECT_FALSE(o->destroyed());
    engine.Advance(0.1);
    EXPECT_EQ(ui::UIObject::Find("A"), nullptr);
}

TEST_F(Lifecycle, PauseReachesActiveComponents) {
    auto* o = ui::UIObject::Create("A");
    o->AddComponent<Recorder>(&log);
    auto* off = ui::UIObject::Create("Off");
    off->AddComponent<Recorder>(&log);
    off->SetActive(false);
    // Removes the creation lines and the OnDisable of "Off", leaving just the pause calls.
    log.clear();
    engine.SetPaused(true);
    engine.SetPaused(false);
    EXPECT_EQ(log, (Lines{"A:Pause", "A:Resume"}));
}

TEST_F(Lifecycle, SceneTeardownRunsOnDestroyOfEverything) {
    Lines teardown;
    {
        // The scene is declared after its engine and so is destroyed first. The log lies outside
        // the block because OnDestroy still writes to it. No frame runs, so Start does not appear.
        engine::Engine e;
        ui::Scene s(e);
        ui::UIObject::Create("A")->AddComponent<Recorder>(&teardown);
    }
    EXPECT_EQ(teardown, (Lines{"A:Awake", "A:OnEnable", "A:OnDisable", "A:OnDestroy"}));
}

// ------------------------------------------------------------------ routines on objects

engine::Routine Count(int& n) {
    // Counts before it waits, so the first pass happens as soon as the routine starts. The counter
    // is held by reference and must outlive the routine.
    for (;;) {
        ++n;
        co_await engine::NextFrame();
    }
}

TEST_F(Lifecycle, RoutineStopsWhenItsObjectOrAParentIsDeactivatedAndDoesNotResume) {
    auto* p = ui::UIObject::Create("P");
    auto* c = p->AddChild("C");
    int n = 0;
    auto h = c->StartRoutine(Count(n));
    EXPECT_TRUE(h.Valid());
    engine.Advance(0.05);
    // One pass at the start plus one for each of three frames makes 4.
    EXPECT_EQ(n, 4);
    p->SetActive(false);
    EXPECT_FALSE(engine.IsRunning(h));
    p->SetActive(true);
    engine.Advance(0.05);
    // Activating the parent again does not revive the routine, so whoever needs it must start it
    // anew.
    EXPECT_EQ(n, 4);
}

TEST_F(Lifecycle, RoutineIsNotStartedOnAnInactiveObject) {
    auto* o = ui::UIObject::Create("A");
    o->SetActive(false);
    int n = 0;
    // Count(n) is called, but its body does not run until the routine is started, so n stays 0.
    EXPECT_FALSE(o->StartRoutine(Count(n)).Valid());
    EXPECT_EQ(n, 0);
}

TEST_F(Lifecycle, RoutineStopsWhenItsObjectIsDestroyed) {
    auto* o = ui::UIObject::Create("A");
    int n = 0;
    auto h = o->StartRoutine(Count(n));
    ui::UIObject::Destroy(o);
    EXPECT_FALSE(engine.IsRunning(h));
    engine.Advance(0.1);
    // The single pass is the one made inside StartRoutine; none follows the destruction.
    EXPECT_EQ(n, 1);
}

TEST_F(Lifecycle, RoutineDeactivatingItsOwnObjectEndsCleanly) {
    auto* o = ui::UIObject::Create("A");
    int after = 0;
    // Object and counter are passed as parameters, which the coroutine keeps. Captures would live
    // in the temporary lambda, which is gone by the time the routine resumes.
    o->StartRoutine([](ui::UIObject* self, int& a) -> engine::Routine {
        co_await engine::Wait(0.1);
        // Stops the routine from inside itself. The code runs on to the next co_await and is not
        // resumed, so the counter stays 0 and the engine holds no routine afterwards.
        self->SetActive(false);
        co_await engine::NextFrame();
        ++a;
    }(o, after));
    engine.Advance(0.5);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(Lifecycle, DelayedCallsOnAnObjectStopWithItButUnownedOnesDoNot) {
    auto* o = ui::UIObject::Create("A");
    int owned = 0, unowned = 0;
    EXPECT_TRUE(ui::Invoke(o, 0.2, [&] { ++owned; }).Valid());
    // Without an owner, nothing but its delay governs the call, so it still fires after the object
    // is switched off.
    ui::Invoke(nullptr, 0.2, [&] { ++unowned; });
    o->SetActive(false);
    engine.Advance(0.5);
    EXPECT_EQ(owned, 0);
    EXPECT_EQ(unowned, 1);
    EXPECT_FALSE(ui::Invoke(o, 0.1, [&] { ++owned; }).Valid()) << "refused on an inactive object";
}

TEST_F(Lifecycle, CancelInvokeCancelsOnlyThatCall) {
    auto* o = ui::UIObject::Create("A");
    int calls = 0;
    auto first = ui::Invoke(o, 0.2, [&] { calls += 1; });
    // The steps 1 and 10 tell the calls apart: 10 means only the first was cancelled, 1 would mean
    // the wrong one, and 11 neither.
    ui::Invoke(o, 0.2, [&] { calls += 10; });
    ui::CancelInvoke(first);
    engine.Advance(0.5);
    EXPECT_EQ(calls, 10);
}

}  // namespace
