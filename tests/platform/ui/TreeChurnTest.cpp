// Random tree changes from routines, delayed calls, tweens and component callbacks, checking the
// tree's invariants every frame. Meant to run under the sanitizers, where a use after free in
// the destroy and routine paths shows up.

#include "SceneFixture.h"

#include "platform/ui/Image.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/Tween.h"

#include <random>

namespace {

// One seeded generator drives the test body, the routines, the delayed calls and the Busy
// components, so the order in which they call Roll is part of what a seed replays.
struct Churner {
    explicit Churner(unsigned seed) : rng(seed) {}
    std::mt19937 rng;
    std::vector<ui::ObjectRef> known;
    int created = 0;

    // The distribution includes both ends, so Roll(3) gives 0, 1 or 2; n must be at least 1.
    int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    // Dead references are swept out first, so the index falls on a living object. The empty check
    // also keeps Roll from being asked for a range of zero.
    ui::UIObject* Pick() {
        std::erase_if(known, [](const ui::ObjectRef& r) { return !r.Alive(); });
        if (known.empty()) return nullptr;
        return known[static_cast<std::size_t>(Roll(static_cast<int>(known.size())))].Get();
    }
    void Change();
};

// The waits are 0, 0.01, 0.02 and 0.03 s and then repeat. Change may destroy the object this
// routine was started on, so after each wait it uses nothing but `churn`.
engine::Routine Meddle(Churner* churn, int steps) {
    for (int i = 0; i < steps; ++i) {
        co_await engine::Wait(0.01 * (i % 4));
        churn->Change();
    }
}

// Changes the tree from inside its own callbacks.
class Busy : public ui::Component, public ui::IPointerDownHandler, public ui::IDragHandler, public ui::IPointerUpHandler {
public:
    explicit Busy(Churner* c) : churn(c) {}
    Churner* churn;
    void OnPointerDown(const ui::PointerEvent&) override { churn->Change(); }
    void OnDrag(const ui::PointerEvent&) override {
        if (churn->Roll(3) == 0) churn->Change();
    }
    // Destroys the object while its own event is still being delivered.
    void OnPointerUp(const ui::PointerEvent&) override { ui::UIObject::Destroy(object()); }

protected:
    void Update() override {
        if (churn->Roll(10) == 0) churn->Change();
    }
    void OnDisable() override {
        if (churn->Roll(4) == 0)
            if (auto* child = object()->GetChild(0)) ui::UIObject::Destroy(child);
    }
    // Reaches out of the dying object to switch another one on or off, which can set off that
    // one's OnDisable in the middle of a destroy.
    void OnDestroy() override {
        if (churn->Roll(4) == 0)
            if (auto* other = churn->Pick()) other->SetActive(!other->activeSelf());
    }
};

void Churner::Change() {
    // Either both are null or neither is, as nothing dies between the picks. They may be the same
    // object or lie one under the other, so case 4 also asks for parents that would form a loop.
    ui::UIObject* a = Pick();
    ui::UIObject* b = Pick();
    switch (Roll(10)) {
        case 0:
        case 1: {
            auto* o = ui::UIObject::Create("n" + std::to_string(created++), a);
            if (!o) break;
            o->rect.sizeDelta = {static_cast<float>(100 + Roll(500)), static_cast<float>(100 + Roll(900))};
            if (Roll(2)) o->AddComponent<Busy>(this);
            if (Roll(2)) o->AddComponent<ui::Image>();
            known.push_back(o);
            break;
        }
        case 2: ui::UIObject::Destroy(a); break;
        case 3: if (a) a->SetActive(!a->activeSelf()); break;
        case 4: if (a) a->SetParent(b, Roll(2) == 0); break;
        case 5: if (a) a->StartRoutine(Meddle(this, 1 + Roll(3))); break;
        case 6: if (a) ui::Tween::MoveAnchored(a, {10, 10}, 0.05f).SetPingPong(Roll(3)); break;
        case 7: {
            // Other changes may destroy b during the 0.02 s wait, so the delayed call holds a
            // reference it can test, not the pointer.
            ui::ObjectRef ref = b;
            ui::Invoke(a, 0.02, [this, ref] {
                if (ref) ui::UIObject::Destroy(ref.Get(), 0.01);
                Change();
            });
            break;
        }
        case 8: if (a) a->SetSiblingIndex(Roll(3)); break;
        case 9: {
            auto& input = ui::Scene::Current()->input();
            const ui::Vec2 p{static_cast<float>(Roll(640)), static_cast<float>(Roll(1136))};
            // A third each: press, drag or release, in no sensible order, so a drag may come with
            // nothing pressed.
            if (Roll(3) == 0) input.Press(p);
            else if (Roll(2) == 0) input.Drag(p);
            else input.Release(p);
            break;
        }
    }
}

class TreeChurn : public SceneTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(TreeChurn, RandomChangesKeepTheTreeConsistent) {
    Churner churn(GetParam());
    for (int i = 0; i < 40; ++i) churn.Change();
    for (int frame = 0; frame < 600; ++frame) {
        for (int k = 0; k < 3; ++k) churn.Change();
        engine.StepFrame();
        root()->VisitSubtree([&](const ui::UIObject& o) {
            // An object destroyed during the frame must have left the tree by its end.
            EXPECT_FALSE(o.destroyed()) << o.name();
            for (auto* c : o.Children()) EXPECT_EQ(c->parent(), &o);
            for (const auto& comp : o.components()) {
                // Checked one way: a disabled component on an active object is fine.
                if (comp->isActiveAndEnabled()) {
                    EXPECT_TRUE(o.activeInHierarchy());
                }
            }
            return true;
        });
        if (HasFailure()) break;
    }
    // Two of the ten cases create, so 1840 direct changes give about 368 tries; the count includes
    // tries where Create returned null.
    EXPECT_GT(churn.created, 100);
    // The components and delayed calls call back into `churn`: end them while it still exists.
    engine.Routines().StopEverything();
    for (auto* child : root()->Children()) ui::UIObject::Destroy(child);
    // Has to run before `churn` leaves scope, since OnDisable and OnDestroy still roll and pick
    // from it.
    engine.StepFrame();
    EXPECT_EQ(root()->childCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TreeChurn, ::testing::Values(1u, 2u, 26u, 125u));

}  // namespace
