/*
 * Tests how a scroll area limits, drags and corrects the position of its content. The content
 * hangs from the top-left corner of the view, so scrolling down gives a positive y and scrolling
 * right a negative x. The range on an axis is the content size minus the 200 of the view, and an
 * axis that is switched off stays put. Some tests set the position directly; the drag test goes
 * through the scene's touch input and needs a frame to deliver it.
 */
#include "platform/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scene.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UIObject.h"

namespace ui {
namespace {

// A 200 x 200 viewport with a content anchored to its top-left corner.
class ScrollRectTest : public ::testing::Test {
protected:
    ScrollRectTest() : scene(engine) {
        view = UIObject::Create("View");
        view->rect.anchorMin = view->rect.anchorMax = {0, 0};
        view->rect.pivot = {0, 0};
        view->rect.anchoredPosition = {100, 100};
        view->rect.sizeDelta = {200, 200};
        // Gives the view something a press can hit.
        view->AddComponent<Image>();
        content = view->AddChild("Content");
        content->rect.anchorMin = content->rect.anchorMax = {0, 1};
        content->rect.pivot = {0, 1};
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = content;
    }

    engine::Engine engine;
    Scene scene;
    UIObject* view = nullptr;
    UIObject* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, ClampsSoTheContentLeavesNoGap) {
    struct Case {
        const char* what;
        Vec2 contentSize;
        bool horizontal, vertical;
        Vec2 asked, expected;
    };
    // A height of 1000 allows y up to 1000 - 200 = 800, and a width of 900 allows x down to 200 -
    // 900 = -700. Content of 120 is shorter than the view, so its range is just 0.
    const Case cases[] = {
        {"down within range", {200, 1000}, false, true, {0, 300}, {0, 300}},
        {"past the bottom", {200, 1000}, false, true, {0, 5000}, {0, 800}},
        {"above the top", {200, 1000}, false, true, {0, -50}, {0, 0}},
        {"short content stays at the top", {200, 120}, false, true, {0, 60}, {0, 0}},
        {"sideways, to the right end", {900, 200}, true, false, {-2000, 0}, {-700, 0}},
        {"sideways ignores y", {900, 200}, true, false, {-100, 40}, {-100, 0}},
        {"vertical ignores x", {900, 1000}, false, true, {-100, 40}, {0, 40}},
    };
    for (const Case& c : cases) {
        content->rect.sizeDelta = c.contentSize;
        // Without this the x of -100 from the sideways case would still be there when the last
        // case expects 0.
        content->rect.anchoredPosition = {0, 0};
        scroll->horizontal = c.horizontal;
        scroll->vertical = c.vertical;
        scroll->SetPosition(c.asked);
        EXPECT_FLOAT_EQ(scroll->position().x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(scroll->position().y, c.expected.y) << c.what;
    }
}

TEST_F(ScrollRectTest, SidewaysDragMovesOnlyAlongItsAxis) {
    content->rect.sizeDelta = {900, 200};
    scroll->horizontal = true;
    scroll->vertical = false;
    // With inertia on, the content could glide past the -100 expected after release.
    scroll->inertia = false;
    ui::TouchInput& input = scene.input();
    input.Press({250, 200});
    engine.StepFrame();
    for (int i = 1; i <= 4; ++i) {
        input.Drag({250 - i * 25.0f, 200 + i * 10.0f});  // left and a little up
        engine.StepFrame();
    }
    input.Release({150, 240});
    engine.Advance(0.5);
    EXPECT_FLOAT_EQ(scroll->position().x, -100);
    EXPECT_FLOAT_EQ(scroll->position().y, 0);
}

TEST_F(ScrollRectTest, ContentThatShrinksIsBroughtBackIntoRange) {
    content->rect.sizeDelta = {200, 1000};
    scroll->SetPosition({0, 700});
    content->rect.sizeDelta = {200, 500};
    // Nobody sets the position again: the frame itself must bring 700 back to the new limit, 500 -
    // 200 = 300.
    engine.StepFrame();
    EXPECT_FLOAT_EQ(scroll->position().y, 300);
}

TEST_F(ScrollRectTest, NormalizedPositionRunsFromTopToBottom) {
    content->rect.sizeDelta = {200, 600};
    // The range is 600 - 200 = 400, so half of it is 200.
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(scroll->position().y, 200);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);
}

}  // namespace
}  // namespace ui
