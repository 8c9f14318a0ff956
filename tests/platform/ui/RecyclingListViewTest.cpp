/*
 * Drives a list that keeps row objects just for the rows in view. Init gives the list a row count
 * and a callback; the callback takes a row from the Row template through NewListViewItem and
 * counts its calls in asked, while the template's builder counts new objects in built. Comparing
 * the two counters tells a refilled row from a newly built one. With 50-high rows in a 200-high
 * view, row n starts at 50n and four rows fill the view, which is where most expected numbers come
 * from.
 */
#include "platform/ui/RecyclingListView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scene.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Templates.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UIObject.h"

namespace ui {
namespace {

// A 300 x 200 list at (100, 100)..(400, 300) whose rows are 50 high unless told otherwise.
class RecyclingListViewTest : public ::testing::Test {
protected:
    RecyclingListViewTest() : scene(engine) {
        Templates::Register("Row", [this](UIObject& row) {
            ++built;
            // Anchored to both ends of the parent's top edge, so a width delta of 0 gives the full
            // width and 50 is the height.
            row.rect.anchorMin = {0, 1};
            row.rect.anchorMax = {1, 1};
            row.rect.sizeDelta = {0, 50};
            // A row that caught touches would be hit in place of the list; with this off, presses
            // and wheel steps land on the Image of the list object.
            row.AddComponent<Image>()->raycastTarget = false;
        });
        Templates::Register("Tall", [](UIObject& row) { row.rect.sizeDelta = {300, 120}; });
        box = UIObject::Create("List");
        box->rect.anchorMin = box->rect.anchorMax = {0, 0};
        box->rect.pivot = {0, 0};
        box->rect.anchoredPosition = {100, 100};
        box->rect.sizeDelta = {300, 200};
        box->AddComponent<Image>();
        list = box->AddComponent<RecyclingListView>();
    }
    // The template registry is static and the Row builder holds this, so it is emptied before the
    // fixture goes away.
    ~RecyclingListViewTest() override { Templates::Clear(); }

    // Without a height function rows keep the template's 50. With one, a height of 0 makes the
    // callback return null, which stands for a row that has no object and takes no space.
    void Init(int count, std::function<float(int)> height = nullptr) {
        // Stored first, because the callback reads heightOf when the list asks for a row.
        heightOf = std::move(height);
        list->InitListView(count, [this](RecyclingListView& l, int index) -> UIObject* {
            ++asked;
            if (heightOf && heightOf(index) == 0) return nullptr;
            UIObject* row = l.NewListViewItem("Row");
            // A reused object still carries the name and height of the row it showed before, so
            // both are set again here.
            row->SetName("Row" + std::to_string(index));
            if (heightOf) row->rect.sizeDelta.y = heightOf(index);
            return row;
        });
    }

    std::vector<int> Shown() const {
        std::vector<int> out;
        for (const auto& item : list->ShownItems()) out.push_back(item.index);
        return out;
    }

    // Scrolls the list by setting the offset, then lets a frame run.
    void ScrollTo(float offset) {
        list->scrollRect()->SetPosition({0, offset});
        engine.StepFrame();
    }

    // scene is built from engine, so engine stays declared before it and is destroyed after it.
    engine::Engine engine;
    Scene scene;
    UIObject* box = nullptr;
    RecyclingListView* list = nullptr;
    std::function<float(int)> heightOf;
    int built = 0;
    int asked = 0;
};

TEST_F(RecyclingListViewTest, BuildsOnlyTheRowsInView) {
    Init(100);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(built, 4);
    // Rows sit one under the other from the top of the content.
    EXPECT_FLOAT_EQ(list->ShownItemOfIndex(2)->object->rect.anchoredPosition.y, -100);
    // The content is sized for all 100 rows although four objects exist.
    EXPECT_FLOAT_EQ(list->content()->Size().y, 5000);
}

TEST_F(RecyclingListViewTest, ScrollingReusesRowsThatLeftTheView) {
    Init(100);
    // Half-row steps make the view alternate between four whole rows and five with the outer two
    // cut. Rows 0 to 23 come into view on the way, yet at most 6 objects may be built, so those
    // that left must be handed on.
    for (float offset = 0; offset <= 1000; offset += 25) ScrollTo(offset);
    EXPECT_EQ(Shown(), (std::vector<int>{20, 21, 22, 23}));
    EXPECT_LE(built, 6);
    EXPECT_EQ(list->ShownItemOfIndex(20)->object->name(), "Row20");
    EXPECT_EQ(list->ShownItemOfIndex(20)->templateName, "Row");
    ScrollTo(1010);  // a row partly out at the top, one partly in at the bottom
    EXPECT_EQ(Shown(), (std::vector<int>{20, 21, 22, 23, 24}));
}

TEST_F(RecyclingListViewTest, MoveToIndexPutsTheRowAtTheTopAsFarAsTheListScrolls) {
    Init(100);
    struct Case {
        int index;
        float offset;
        float expectedScroll;
    };
    // The target is 50 * index - offset, held between 0 and 5000 - 200 = 4800. Index 50 with
    // offset 40 gives 2460, which leaves the row 40 below the top; index 99 would give 4950 and
    // stops at 4800.
    for (const Case& c : {Case{50, 0, 2500}, Case{50, 40, 2460}, Case{99, 0, 4800}, Case{-3, 0, 0}, Case{500, 0, 4800}}) {
        list->MovePanelToItemIndex(c.index, c.offset);
        EXPECT_FLOAT_EQ(list->scrollOffset(), c.expectedScroll) << "index " << c.index;
    }
    // The last case left the list at its end, so this is a real move. No frame runs before the
    // check, so the move itself must update the shown rows.
    list->MovePanelToItemIndex(50);
    EXPECT_EQ(Shown().front(), 50);
}

TEST_F(RecyclingListViewTest, ItemCountChangeKeepsTheScrollPosition) {
    Init(100);
    list->MovePanelToItemIndex(30);
    list->SetListItemCount(200);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 1500);
    EXPECT_EQ(Shown().front(), 30);
    // Ten rows are 500 high, so the furthest offset is 500 - 200 = 300, which is where row 6
    // starts.
    list->SetListItemCount(10);  // shorter than the position: clamped to the end
    EXPECT_FLOAT_EQ(list->scrollOffset(), 300);
    EXPECT_EQ(Shown(), (std::vector<int>{6, 7, 8, 9}));
    list->SetListItemCount(0);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0);
}

TEST_F(RecyclingListViewTest, RefreshAsksAgainForEveryShownRow) {
    Init(100);
    // Filling the list has already called the callback, so the refresh is measured as a
    // difference.
    const int before = asked;
    list->RefreshAllShownItem();
    EXPECT_EQ(asked - before, 4);
    EXPECT_EQ(built, 4);  // the same rows, refilled
}

TEST_F(RecyclingListViewTest, RowsTakeTheHeightTheCallbackGivesAndEmptyRowsTakeNone) {
    // Rows 0..: 40, 60, 0 (no row), 80, 40, 60, 0, 80, ...
    Init(40, [](int i) { return std::vector<float>{40, 60, 0, 80}[static_cast<std::size_t>(i % 4)]; });
    // A start is the sum of the heights before it: 40 + 60 puts row 2 at 100, and as that row has
    // height 0, row 3 starts at 100 too. Row 4 runs from 180 to 220 and is the last to reach into
    // the view.
    EXPECT_FLOAT_EQ(list->ItemStart(1), 40);
    EXPECT_FLOAT_EQ(list->ItemStart(3), 100);
    EXPECT_FLOAT_EQ(list->ItemSize(2), 0);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_FLOAT_EQ(list->ShownItemOfIndex(3)->object->rect.anchoredPosition.y, -100);
}

TEST_F(RecyclingListViewTest, DifferentTemplatesAreReusedSeparately) {
    list->InitListView(50, [](RecyclingListView& l, int index) {
        return l.NewListViewItem(index % 2 ? "Tall" : "Row");
    });
    EXPECT_FLOAT_EQ(list->ItemSize(1), 120);
    for (const auto& item : list->ShownItems()) EXPECT_EQ(item.templateName, item.index % 2 ? "Tall" : "Row");
    // An unregistered template name gives null, not an empty row.
    EXPECT_EQ(list->NewListViewItem("Missing"), nullptr);
}

TEST_F(RecyclingListViewTest, ReportsTheNearestRowAndEachRowsDistanceFromTheSnapPoint) {
    list->snapEnabled = true;  // snap point in the middle: 100 below the top
    std::vector<int> nearest;
    // Added before Init, so that a change during the first layout would be heard as well.
    list->onSnapNearestChanged.AddListener(
        [&](RecyclingListView&, const RecyclingListView::Item& item) { nearest.push_back(item.index); });
    Init(100);
    ScrollTo(1010);
    // Row 22 spans 1100..1150 of the content: its centre 1125 lies 15 below the snap point 1110.
    EXPECT_EQ(list->NearestItemIndex(), 22);
    EXPECT_FLOAT_EQ(list->ShownItemOfIndex(22)->distanceFromSnapPoint, 15);
    // The centre of row 20 is at 1025, 85 above the snap point: distances are positive below it
    // and negative above.
    EXPECT_FLOAT_EQ(list->ShownItemOfIndex(20)->distanceFromSnapPoint, -85);
    EXPECT_EQ(nearest.back(), 22);
    // Scrolls by the distance that is left: 1010 + 15 = 1025.
    list->FinishSnapImmediately();
    EXPECT_FLOAT_EQ(list->scrollOffset(), 1025);
    EXPECT_FLOAT_EQ(list->ShownItemOfIndex(22)->distanceFromSnapPoint, 0);
}

TEST_F(RecyclingListViewTest, ComesToRestOnTheNearestRowAfterScrolling) {
    list->snapEnabled = true;
    int finished = -1;
    list->onSnapFinished.AddListener([&](RecyclingListView&, const RecyclingListView::Item& item) { finished = item.index; });
    Init(100);
    ScrollTo(1060);  // row 23's centre (1175) lies 15 below the snap point (1160)
    // Gives the list time to cover the 15 by itself, from 1060 to 1075.
    engine.Advance(1.5);
    EXPECT_EQ(finished, 23);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 1075);
    EXPECT_FALSE(list->snapping());
}

TEST_F(RecyclingListViewTest, MoveThenFinishSnapAtOnceLandsOnARowNearTheTarget) {
    list->snapEnabled = true;
    Init(100);
    list->MovePanelToItemIndex(10);  // row 10 at the top; rows 11 and 12 meet at the snap point
    list->FinishSnapImmediately();
    const int nearest = list->NearestItemIndex();
    // The snap point is at 500 + 100 = 600 and the two centres at 575 and 625, both 25 away, so
    // either row may win the tie.
    EXPECT_TRUE(nearest == 11 || nearest == 12);
    EXPECT_FLOAT_EQ(list->ShownItemOfIndex(nearest)->distanceFromSnapPoint, 0);
}

TEST_F(RecyclingListViewTest, AsksForMoreWhenTheLastRowComesIntoView) {
    int asks = 0;
    list->onReachedEnd.AddListener([&](RecyclingListView&) { ++asks; });
    Init(10);
    EXPECT_EQ(asks, 0);
    // Row 9 starts at 450 but the offset stops at 300; the row is in view all the same, and that
    // raises the event.
    list->MovePanelToItemIndex(9);
    EXPECT_EQ(asks, 1);
    // The argument is the new total, not the number of rows added.
    list->LoadMoreFinished(20);
    EXPECT_EQ(list->itemCount(), 20);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 300);
    list->MovePanelToItemIndex(19);
    EXPECT_EQ(asks, 2);
}

TEST_F(RecyclingListViewTest, FingerDragScrollsAndThrowsWithInertiaUntilTheEnd) {
    Init(100);
    TouchInput& input = scene.input();
    input.Press({200, 150});
    engine.StepFrame();
    for (int i = 1; i <= 5; ++i) {
        input.Drag({200, 150 + i * 20.0f});  // finger moves up: the list scrolls down
        engine.StepFrame();
    }
    // Five drags of 20 make 100, so the distance counts from the press, with nothing lost to the
    // start of the drag.
    EXPECT_NEAR(list->scrollOffset(), 100, 0.5);
    input.Release({200, 250});
    engine.StepFrame();
    const float released = list->scrollOffset();
    engine.Advance(0.5);
    EXPECT_GT(list->scrollOffset(), released + 100);  // still gliding after the finger lifted
    engine.Advance(5);
    const float rest = list->scrollOffset();
    engine.Advance(0.5);
    EXPECT_FLOAT_EQ(list->scrollOffset(), rest);  // and then at rest
    EXPECT_LE(rest, list->MaxScrollOffset());
}

TEST_F(RecyclingListViewTest, WheelScrollsTheListUnderThePointer) {
    Init(100);
    scene.input().Scroll({200, 200}, {0, -2});  // two steps toward the user: down the list
    engine.StepFrame();
    EXPECT_FLOAT_EQ(list->scrollOffset(), 2 * list->scrollRect()->scrollSensitivity);
    // More steps back than the two taken, so the offset would drop below 0 if it were not held.
    scene.input().Scroll({200, 200}, {0, 10});
    engine.StepFrame();
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0);  // clamped at the top
}

}  // namespace
}  // namespace ui
