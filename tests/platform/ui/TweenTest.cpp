/*
 * Starts tweens on boxes, moves the engine's clock by exact amounts and compares the properties
 * with values worked out by hand. The fixture makes a new box for each test, and time passes only
 * in engine.Advance, so a test can change the object between two steps. Starting a tween returns a
 * handle that takes further settings and converts to an integer id, by which later calls cancel
 * the tween or ask whether it still runs.
 */
#include "SceneFixture.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Tween.h"

namespace {

class Tweening : public SceneTest {
protected:
    ui::UIObject* obj = nullptr;
    void SetUp() override { obj = Box("Obj", nullptr, {0, 0}, {10, 10}); }
    float X() const { return obj->rect.anchoredPosition.x; }
};

// With t the share of the duration gone, OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, so x is 75;
// InOutQuad at 0.25 is 2 * 0.0625 = 0.125, so 12.5. The last case runs a second past the end and
// must stay at 100.
TEST_F(Tweening, ValuesAtChosenTimesFollowTheEasing) {
    struct Case {
        ui::Ease ease;
        double at;
        float expectedX;
    };
    const Case cases[] = {
        {ui::Ease::Linear, 0.25, 25},   {ui::Ease::Linear, 0.5, 50},     {ui::Ease::OutQuad, 0.5, 75},
        {ui::Ease::InOutQuad, 0.25, 12.5f}, {ui::Ease::InQuad, 0.5, 25}, {ui::Ease::OutQuad, 1.0, 100},
        {ui::Ease::OutQuad, 2.0, 100},
    };
    for (const auto& c : cases) {
        // The tween starts from the current position, so what the last case left behind has to be
        // cleared.
        obj->rect.anchoredPosition = {0, 0};
        ui::Tween::MoveAnchored(obj, {100, 0}, 1.0f).SetEase(c.ease);
        engine.Advance(c.at);
        EXPECT_NEAR(X(), c.expectedX, 1e-3) << ui::Easing::Name(c.ease) << " at " << c.at;
        // A case read at 0.25 s leaves its tween unfinished; it would go on moving the box during
        // the next case.
        ui::Tween::CancelAll(obj);
    }
}

// The tween begins at 0.5 s and takes x = 50 as its start, not the 0 from when it was made. At
// 0.75 s it is halfway from 50 to 100, so 75, and at 1 s it ends.
TEST_F(Tweening, StartDelayHoldsTheValueAndTheStartIsReadWhenItBegins) {
    ui::Tween::MoveAnchored(obj, {100, 0}, 0.5f).SetDelay(0.5f);
    engine.Advance(0.25);
    obj->rect.anchoredPosition = {50, 0};  // moved before the tween begins
    engine.Advance(0.25);
    EXPECT_NEAR(X(), 50, 1e-3);
    engine.Advance(0.25);
    EXPECT_NEAR(X(), 75, 1e-3);
    engine.Advance(0.25);
    EXPECT_NEAR(X(), 100, 1e-3);
}

TEST_F(Tweening, CompletionRunsOnceAtTheEnd) {
    int done = 0;
    ui::Tween::Scale(obj, {2, 2}, 0.2f).SetOnComplete([&] { ++done; });
    engine.Advance(0.15);
    EXPECT_EQ(done, 0);
    // Goes well past the end at 0.2 s, so a completion that ran again on later frames would be
    // counted.
    engine.Advance(0.5);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(obj->rect.localScale.x, 2, 1e-5);
}

// Each pass takes 1 s and a round trip is two passes, so two trips end at 4 s. Samples come every
// half second: 0.75 and 0.5 on the way down, 0.75 and 1 on the way back, the same again, and the
// ninth at 4.5 s shows the value resting at 1.
TEST_F(Tweening, PingPongGoesThereAndBackTheGivenNumberOfTimes) {
    auto* group = obj->AddComponent<ui::CanvasGroup>();
    std::vector<float> samples;
    int done = 0;
    ui::Tween::Alpha(group, 0.5f, 1.0f).SetPingPong(2).SetOnComplete([&] { ++done; });
    for (int i = 0; i < 9; ++i) {
        engine.Advance(0.5);
        samples.push_back(group->alpha);
    }
    const std::vector<float> expected = {0.75f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.75f, 1, 1};
    ASSERT_EQ(samples.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(samples[i], expected[i], 1e-3) << i;
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(ui::Tween::IsTweening(obj));
}

TEST_F(Tweening, EndlessPingPongRunsUntilCancelled) {
    int id = ui::Tween::Alpha(obj, 0.0f, 0.1f).SetPingPong(-1);
    // Fifty passes of 0.1 s, and the tween still counts as running.
    engine.Advance(5);
    EXPECT_TRUE(ui::Tween::IsTweening(id));
    ui::Tween::Cancel(id);
    EXPECT_FALSE(ui::Tween::IsTweening(id));
}

TEST_F(Tweening, RepeatStartsOverEachTime) {
    std::vector<float> seen;
    ui::Tween::Value(0.0f, 10.0f, 0.5f, [&](float v) { seen.push_back(v); }).SetRepeat(2);
    engine.Advance(1.5);
    // Two passes of 0.5 s at 60 frames a second make 60 calls; the remaining half second adds
    // none.
    EXPECT_EQ(seen.size(), 60u);
    EXPECT_NEAR(seen[28], 10.0f * 29 / 30, 1e-3) << "late in the first pass";
    // The thirtieth call already reports the start of the second pass, so the first pass never
    // reports its 10. Only the last pass ends on the full value.
    EXPECT_NEAR(seen[29], 0, 1e-3) << "second pass starts over";
    EXPECT_NEAR(seen.back(), 10, 1e-3);
}

TEST_F(Tweening, CancelStopsWhereItIsAndCallsNothingUnlessAsked) {
    int done = 0;
    int id = ui::Tween::MoveAnchored(obj, {100, 0}, 1.0f).SetOnComplete([&] { ++done; });
    engine.Advance(0.5);
    ui::Tween::Cancel(id);
    engine.Advance(1);
    EXPECT_NEAR(X(), 50, 1e-3);
    EXPECT_EQ(done, 0);

    int id2 = ui::Tween::MoveAnchored(obj, {0, 0}, 1.0f).SetOnComplete([&] { ++done; });
    // The second argument asks for the completion, which runs inside Cancel, with no frame in
    // between.
    ui::Tween::Cancel(id2, true);
    EXPECT_EQ(done, 1);
}

TEST_F(Tweening, CancelAllOfAnObjectLeavesOthersRunning) {
    auto* other = Box("Other", nullptr, {0, 0}, {10, 10});
    ui::Tween::MoveAnchored(obj, {100, 0}, 1.0f);
    ui::Tween::Scale(obj, {3, 3}, 1.0f);
    int otherId = ui::Tween::MoveAnchored(other, {100, 0}, 1.0f);
    ui::Tween::CancelAll(obj);
    EXPECT_FALSE(ui::Tween::IsTweening(obj));
    EXPECT_TRUE(ui::Tween::IsTweening(otherId));
    engine.Advance(0.5);
    EXPECT_NEAR(X(), 0, 1e-3);
    EXPECT_NEAR(other->rect.anchoredPosition.x, 50, 1e-3);
}

TEST_F(Tweening, TweenOfADestroyedObjectEndsQuietly) {
    int done = 0, updates = 0;
    int id = ui::Tween::MoveAnchored(obj, {100, 0}, 1.0f).SetOnComplete([&] { ++done; }).SetOnUpdate([&](float) {
        ++updates;
    });
    engine.Advance(0.1);
    // The count is taken just before the destroy; two more seconds, twice the tween's length, must
    // not raise it.
    const int before = updates;
    ui::UIObject::Destroy(obj);
    engine.Advance(2);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(updates, before);
    EXPECT_FALSE(ui::Tween::IsTweening(id));
}

// Five properties of one child change at the same time and end together at 0.5 s. Move takes a
// world position, so the parent's offset and doubled scale have to be undone for the child to
// arrive there.
TEST_F(Tweening, WorldMoveRotateSizeAndColour) {
    auto* parent = Box("Parent", nullptr, {100, 0}, {100, 100});
    parent->rect.localScale = {2, 2};
    auto* child = Box("Child", parent, {0, 0}, {10, 10});
    ui::Tween::Move(child, {100, 100}, 0.5f);
    // Set before RotateBy, which adds to the angle it finds: 30 + 90 = 120.
    child->rect.localRotation = 30;
    ui::Tween::RotateBy(child, 90, 0.5f);
    ui::Tween::Size(child, {30, 50}, 0.5f);
    auto* image = child->AddComponent<ui::Image>();
    ui::Tween::ColorAlpha(image, 0.0f, 0.5f);
    engine.Advance(0.5);
    EXPECT_NEAR(child->WorldPosition().x, 100, 1e-3);
    EXPECT_NEAR(child->WorldPosition().y, 100, 1e-3);
    EXPECT_NEAR(child->rect.localRotation, 120, 1e-3);
    EXPECT_NEAR(child->rect.sizeDelta.y, 50, 1e-3);
    EXPECT_NEAR(image->color.a, 0, 1e-5);
    // ColorAlpha must leave the other channels alone.
    EXPECT_NEAR(image->color.r, 1, 1e-5);
}

TEST_F(Tweening, AlphaOnAnObjectAddsItsGroupAndTweensAreSafeOnNull) {
    ui::Tween::Alpha(obj, 0.0f, 0.5f);
    // The group is there at once, before any frame has run.
    ASSERT_NE(obj->GetComponent<ui::CanvasGroup>(), nullptr);
    engine.Advance(0.25);
    EXPECT_NEAR(obj->GetComponent<ui::CanvasGroup>()->alpha, 0.5f, 1e-3);

    auto none = ui::Tween::MoveAnchored(nullptr, {1, 1}, 1.0f).SetEase(ui::Ease::OutQuad);
    // Id 0 stands for no tween; settings can still be chained on such a handle.
    EXPECT_EQ(none.id(), 0);
    EXPECT_FALSE(none.Running());
}

TEST_F(Tweening, CallbackMayStartAndCancelTweens) {
    int second = 0;
    ui::Tween::MoveAnchored(obj, {10, 0}, 0.1f).SetOnComplete([&] {
        // Runs while the first tween is finishing on the same object. The new one starts from x =
        // 10 and needs its own 0.1 s.
        second = ui::Tween::MoveAnchored(obj, {20, 0}, 0.1f);
    });
    engine.Advance(0.1);
    EXPECT_TRUE(ui::Tween::IsTweening(second));
    engine.Advance(0.1);
    EXPECT_NEAR(X(), 20, 1e-3);
}

}  // namespace
