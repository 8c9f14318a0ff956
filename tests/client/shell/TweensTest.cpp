// The open/closed animation component at chosen times on the virtual clock, and the deferred
// object operations beside it.

#include "client/shell/Tweens.h"
#include "client/time/Utilities.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

#include <gtest/gtest.h>

namespace {

// Puts one Tweens component on a panel and moves a virtual clock by hand, so a test can look at
// any moment of an animation. The members depend on their order: the scene is built from the
// engine, and the component is added to the panel.
class TweensTest : public ::testing::Test {
protected:
    engine::Engine engine{engine::Engine::Clock::Virtual};
    ui::Scene scene{engine};
    ui::UIObject* panel = ui::UIObject::Create("Panel");
    Tweens* tweens = panel->AddComponent<Tweens>();

    // Sets up a slide from x = 640 to x = 0. The state is CLOSED because AnimationStart toggles,
    // so the next call opens.
    void Slide() {
        tweens->move = true;
        tweens->moveStart = {640, 0};
        tweens->moveEnd = {0, 0};
        tweens->objectState = Tweens::AniState::CLOSED;
    }
    float X() const { return panel->rect.anchoredPosition.x; }
    // Dereferences the CanvasGroup without a check, and no test adds one, so it is called only
    // after a fade has been started.
    float Alpha() const { return panel->GetComponent<ui::CanvasGroup>()->alpha; }
};

TEST_F(TweensTest, OpeningJumpsToTheStartAndSlidesInClosingSlidesBackAndDeactivates) {
    Slide();
    tweens->AnimationStart();
    EXPECT_FLOAT_EQ(X(), 640);
    // The state changes when the animation starts, not when it ends.
    EXPECT_EQ(tweens->objectState, Tweens::AniState::OPEN);
    // The opening is under way at 0.125 s and complete by 0.275 s.
    engine.Advance(0.125);
    EXPECT_GT(X(), 0);
    EXPECT_LT(X(), 640);
    engine.Advance(0.15);
    EXPECT_FLOAT_EQ(X(), 0);

    // The same call now closes, because the state is OPEN.
    tweens->AnimationStart();
    EXPECT_EQ(tweens->objectState, Tweens::AniState::CLOSED);
    // The panel has to stay active while it slides out; it goes inactive only when the movement is
    // over, between 0.2 and 0.3 s.
    engine.Advance(0.2);
    EXPECT_TRUE(panel->activeSelf());
    engine.Advance(0.1);
    EXPECT_FLOAT_EQ(X(), 640);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(TweensTest, TheEndStateDecidesWhatClosingLeaves) {
    struct Case {
        Tweens::AniEnd end;
        bool active;
        bool alive;
    } cases[] = {{Tweens::AniEnd::DEACTIVATE, false, true},
                 {Tweens::AniEnd::DESTROY, false, false},
                 {Tweens::AniEnd::NOTHING, true, true}};
    for (const auto& c : cases) {
        ui::UIObject* object = ui::UIObject::Create("Closing");
        auto* t = object->AddComponent<Tweens>();
        t->scale = true;
        t->scaleStart = {0.8f, 0.8f};
        t->endState = c.end;
        // With DESTROY the raw pointer is dangling after the animation, so the reference is asked
        // first and the object is touched only if it is alive.
        ui::ObjectRef ref(object);
        // The state was not set, so this relies on OPEN being the default of a new component.
        t->AnimationStart();  // open -> closed
        engine.Advance(0.3);
        EXPECT_EQ(ref.Alive(), c.alive) << static_cast<int>(c.end);
        if (ref.Alive()) {
            EXPECT_EQ(object->activeSelf(), c.active) << static_cast<int>(c.end);
        }
    }
}

TEST_F(TweensTest, OpeningAnInactiveObjectActivatesItAfterTheDelay) {
    Slide();
    tweens->delay = 0.5f;
    panel->SetActive(false);
    tweens->AnimationStart();
    // The wait has to run although the panel is inactive: still off at 0.4 s, on at 0.55 s, and
    // the slide done 0.3 s later.
    engine.Advance(0.4);
    EXPECT_FALSE(panel->activeSelf());
    engine.Advance(0.15);
    EXPECT_TRUE(panel->activeSelf());
    engine.Advance(0.3);
    EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(TweensTest, AStartDuringAClosingReversesFromWhereItIsAndCancelsTheDeactivation) {
    Slide();
    tweens->AnimationStart();
    // Lets the opening finish, so that the next start is a full closing.
    engine.Advance(0.3);
    tweens->AnimationStart();  // closing
    engine.Advance(0.125);
    const float midway = X();
    EXPECT_GT(midway, 0);
    tweens->AnimationStart();  // open again: jumps to the start, slides in, stays active
    // Well past the moment when the interrupted closing would have switched the panel off, so a
    // panel that is still active shows that this step was cancelled.
    engine.Advance(0.5);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_EQ(tweens->objectState, Tweens::AniState::OPEN);
}

TEST_F(TweensTest, AFadeOpensFromZeroToItsEndAndClosesToItsStart) {
    tweens->fade = true;
    tweens->fadeStart = 0.2f;
    tweens->fadeEnd = 0.9f;
    tweens->endState = Tweens::AniEnd::NOTHING;
    tweens->objectState = Tweens::AniState::CLOSED;
    tweens->AnimationStart();
    // An opening fade begins at 0 and not at fadeStart; the 0.2 is used only as the target of the
    // closing.
    EXPECT_FLOAT_EQ(Alpha(), 0);
    engine.Advance(0.3);
    EXPECT_FLOAT_EQ(Alpha(), 0.9f);
    tweens->AnimationStart();
    engine.Advance(0.3);
    EXPECT_FLOAT_EQ(Alpha(), 0.2f);
}

TEST_F(TweensTest, APulsingFadeThatIsClosedStopsAtFullOpacity) {
    tweens->fade = true;
    tweens->loop = true;
    tweens->fadeStart = 0.3f;
    // Here speed acts as the length of one leg in seconds: alpha is down at 0.3 after 0.5 s and
    // back at 1 after 1.0 s.
    tweens->speed = 0.5f;
    tweens->endState = Tweens::AniEnd::NOTHING;
    tweens->objectState = Tweens::AniState::CLOSED;
    tweens->AnimationStart();
    EXPECT_NE(tweens->tweenId, 0);
    engine.Advance(0.5);
    // The tolerance allows for frames that do not land exactly on the turning point.
    EXPECT_NEAR(Alpha(), 0.3f, 0.02f);
    engine.Advance(0.5);
    EXPECT_NEAR(Alpha(), 1.0f, 0.02f);  // and back: it pulses
    // Moves into the middle of a leg, so that the jump to 1 on closing is a real change.
    engine.Advance(0.25);
    tweens->AnimationStart();
    EXPECT_FLOAT_EQ(Alpha(), 1);
    // Two more legs would fit into this second, so a pulse that was still running would go on
    // changing alpha.
    engine.Advance(1.0);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(TweensTest, StartDelayClosesAnOpenObjectHalfASecondLater) {
    tweens->scale = true;
    tweens->scaleStart = {0.5f, 0.5f};
    tweens->AnimationStartDelay(0.5f);
    engine.Advance(0.45);
    // The state stays OPEN while the delay runs and turns CLOSED when the animation begins,
    // between 0.45 and 0.55 s.
    EXPECT_EQ(tweens->objectState, Tweens::AniState::OPEN);
    engine.Advance(0.1);
    EXPECT_EQ(tweens->objectState, Tweens::AniState::CLOSED);
    engine.Advance(0.3);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(TweensTest, BecomingInactiveMeansClosedAndStartOnEnableOpensEachTime) {
    Slide();
    tweens->startOnEnable = true;
    // Set by hand so that the change to CLOSED on deactivation can be seen. That change matters:
    // from OPEN, the start on enabling would close the panel.
    tweens->objectState = Tweens::AniState::OPEN;
    panel->SetActive(false);
    EXPECT_EQ(tweens->objectState, Tweens::AniState::CLOSED);
    panel->SetActive(true);  // opens: jumps to 640 and slides in
    EXPECT_EQ(tweens->objectState, Tweens::AniState::OPEN);
    EXPECT_FLOAT_EQ(X(), 640);
    engine.Advance(0.3);
    EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(TweensTest, TheTestFlagStartsOnceInTheNextFrame) {
    Slide();
    tweens->test = true;
    engine.StepFrame();
    // The flag is cleared when it is used; left set, it would toggle the panel again in each
    // frame.
    EXPECT_FALSE(tweens->test);
    EXPECT_EQ(tweens->objectState, Tweens::AniState::OPEN);
}

TEST_F(TweensTest, DeferredObjectOperationsWaitTheirDelayAndSkipDestroyedObjects) {
    ui::UIObject* later = ui::UIObject::Create("Later");
    later->SetActive(false);
    Utilities::ActivateObject(later, 0.5f);
    Utilities::DeactivateObject(panel, 0.25f);
    // Traced on the clock: at 0.2 s nothing has happened, at 0.3 s the panel is off (due 0.25), at
    // 0.55 s the other object is on (due 0.5).
    engine.Advance(0.2);
    EXPECT_FALSE(later->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    engine.Advance(0.1);
    EXPECT_FALSE(panel->activeSelf());
    engine.Advance(0.25);
    EXPECT_TRUE(later->activeSelf());

    ui::ObjectRef ref(later);
    Utilities::DestroyObject(later, 0.1f);
    Utilities::ActivateObject(later, 0.2f);  // finds it gone and does nothing
    // Covers both deadlines, the destruction at 0.1 s and the activation at 0.2 s that must
    // tolerate the missing object.
    engine.Advance(0.3);
    EXPECT_FALSE(ref.Alive());
}

TEST_F(TweensTest, ClearingAContainerDestroysEveryChild) {
    for (int i = 0; i < 5; ++i) panel->AddChild("Item" + std::to_string(i));
    Utilities::DestroyChildren(panel);
    // Read without advancing the clock, so the children must be gone from the count as soon as the
    // call returns.
    EXPECT_EQ(panel->childCount(), 0u);
}

}  // namespace
