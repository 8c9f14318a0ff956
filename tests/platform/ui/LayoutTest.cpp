/*
 * Checks where rectangles end up: anchors, pivots, scale and rotation for single objects, then the
 * grid, the size fitter and label measuring. World positions are read straight after fields are
 * written, whereas grid and fitter results need a layout pass, either from a frame or from
 * ForceRebuildLayoutImmediate. World y points up from the lower left corner, and the grid tests
 * convert it to a distance from the top. Label measuring goes through one static function, which a
 * test that replaces it must put back.
 */
#include "SceneFixture.h"

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Label.h"

namespace {

using Layout = SceneTest;

// Compares both axes and adds a label to the message, because several tests make many such checks
// in one body.
void ExpectNear(ui::Vec2 actual, ui::Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

TEST_F(Layout, RootIsTheReferenceLayoutWithOriginLowerLeft) {
    ExpectNear(root()->Size(), {640, 1136}, "size");
    auto* centred = ui::UIObject::Create("C");  // default anchors: centre of the parent
    ExpectNear(centred->WorldPosition(), {320, 568}, "centre");
}

TEST_F(Layout, WorldPositionUnderAnchorsPivotsAndOffsets) {
    // The pivot's world position is the point at the pivot's fraction between the anchors, plus
    // the anchored offset. For "right edge band" that is x = 300 - 5 = 295 and y halfway up, 250.
    // Size is the span between the anchors plus sizeDelta: "stretched" gives 200 - 20 by 100 - 20,
    // and the band 0 + 30 by 100 + 0.
    struct Case {
        const char* name;
        ui::Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        ui::Vec2 worldPivot;
        ui::Vec2 size;
    };
    // Parent: 200 x 100, pivot at its lower left, placed at world (100, 200).
    const Case cases[] = {
        {"centre anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 10}, {200, 250}, {20, 10}},
        {"top-left anchor, offset", {0, 1}, {0, 1}, {0, 1}, {10, -5}, {20, 10}, {110, 295}, {20, 10}},
        {"top-left anchor, centre pivot", {0, 1}, {0, 1}, {0.5f, 0.5f}, {10, -5}, {20, 10}, {110, 295}, {20, 10}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {200, 250}, {180, 80}},
        {"stretched, pivot lower left", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {-20, -20}, {100, 200}, {180, 80}},
        {"right edge band", {1, 0}, {1, 1}, {1, 0.5f}, {-5, 0}, {30, 0}, {295, 250}, {30, 100}},
    };
    auto* parent = ui::UIObject::Create("Parent");
    parent->rect.anchorMin = parent->rect.anchorMax = {0, 0};
    parent->rect.pivot = {0, 0};
    parent->rect.anchoredPosition = {100, 200};
    parent->rect.sizeDelta = {200, 100};
    for (const auto& c : cases) {
        auto* o = parent->AddChild(c.name);
        o->rect.anchorMin = c.anchorMin;
        o->rect.anchorMax = c.anchorMax;
        o->rect.pivot = c.pivot;
        o->rect.anchoredPosition = c.anchored;
        o->rect.sizeDelta = c.sizeDelta;
        // The result is the pivot's place and not a corner, which is why both top-left cases
        // expect (110, 295) with different pivots.
        ExpectNear(o->WorldPosition(), c.worldPivot, c.name);
        ExpectNear(o->Size(), c.size, c.name);
    }
}

TEST_F(Layout, ScaleAndRotationOfParentsCarryToChildren) {
    auto* p = Box("P", nullptr, {0, 0}, {100, 100});  // world (320, 568)
    p->rect.localScale = {2, 2};
    // The offset of 10 is in the parent's units, so a scale of 2 puts the child 20 to the right,
    // at 340.
    auto* c = Box("C", p, {10, 0}, {10, 10});
    ExpectNear(c->WorldPosition(), {340, 568}, "scaled");
    ExpectNear(c->WorldScale(), {2, 2}, "world scale");

    p->rect.localRotation = 90;  // counter-clockwise
    // A quarter turn takes the world offset (20, 0) to (0, 20), so the child now sits above its
    // parent.
    ExpectNear(c->WorldPosition(), {320, 588}, "rotated");
    const ui::Rect r = c->WorldRect();
    EXPECT_NEAR(r.Width(), 20, 1e-3);

    // Offset 5 times the inherited scale 2 is 10, turned upwards: 588 + 10 = 598. G's own scale
    // does not move its pivot.
    auto* g = Box("G", c, {5, 0}, {4, 4});
    g->rect.localScale = {0.5f, 0.5f};
    ExpectNear(g->WorldPosition(), {320, 598}, "nested");
    ExpectNear(g->WorldToLocal(g->WorldPosition()), {0, 0}, "round trip");
    // The way back undoes the rotation, (0, 10) to (10, 0), and then the scale, which gives (5,
    // 0).
    ExpectNear(c->ScreenToLocal({320, 598}), {5, 0}, "screen to local");
}

TEST_F(Layout, SetWorldPositionWritesTheAnchoredPosition) {
    auto* p = Box("P", nullptr, {100, 0}, {100, 100});
    p->rect.localScale = {2, 2};
    auto* c = Box("C", p, {0, 0}, {10, 10});
    // P is at (420, 568), so the target is 20 away on both axes; divided by the parent's scale 2,
    // that is an anchored offset of 10.
    c->SetWorldPosition({440, 588});
    ExpectNear(c->rect.anchoredPosition, {10, 10}, "anchored");
    ExpectNear(c->WorldPosition(), {440, 588}, "world");
}

TEST_F(Layout, SetParentKeepsWorldPlacementOrLocalValues) {
    auto* a = Box("A", nullptr, {-100, 0}, {100, 100});
    auto* b = Box("B", nullptr, {100, 50}, {100, 100});
    b->rect.localScale = {2, 2};
    auto* tile = Box("Tile", a, {10, 10}, {20, 20});
    const ui::Vec2 world = tile->WorldPosition();

    // Keeping the world placement means rewriting local values: under a parent scaled by 2 the
    // tile needs local scale 0.5 to look the same size.
    tile->SetParent(b, true);
    ExpectNear(tile->WorldPosition(), world, "world kept");
    ExpectNear(tile->WorldScale(), {1, 1}, "world scale kept");
    ExpectNear(tile->rect.localScale, {0.5f, 0.5f}, "local scale adjusted");

    tile->rect.localScale = {1, 1};
    tile->rect.anchoredPosition = {0, 0};
    // With false the local values stay and the tile moves on screen, so a zero offset puts it on
    // A's own position.
    tile->SetParent(a, false);
    ExpectNear(tile->rect.anchoredPosition, {0, 0}, "local kept");
    ExpectNear(tile->WorldPosition(), a->WorldPosition(), "laid out in the new parent");
}

TEST_F(Layout, HitTestHonoursRotationAndScale) {
    auto* o = Box("O", nullptr, {0, 0}, {100, 20});
    EXPECT_TRUE(o->ContainsScreenPoint({360, 568}));
    // The box reaches x 270 to 370 before the turn. Afterwards it is 20 wide and 100 high, so 360
    // falls outside while y = 608 is within 518 to 618.
    o->rect.localRotation = 90;
    EXPECT_FALSE(o->ContainsScreenPoint({360, 568}));
    EXPECT_TRUE(o->ContainsScreenPoint({320, 608}));
    // A rectangle scaled to nothing cannot be hit, even at its own centre.
    o->rect.localScale = {0, 0};
    EXPECT_FALSE(o->ContainsScreenPoint({320, 568}));
}

// ------------------------------------------------------------------ grid layout

class Grid : public SceneTest {
protected:
    ui::UIObject* holder = nullptr;
    ui::GridLayoutGroup* grid = nullptr;
    // The holder sits at the world origin, so world x can be read as the distance from its left
    // edge. Cells of 40 with gaps of 10 repeat every 50 units.
    void SetUp() override {
        holder = ui::UIObject::Create("Holder");
        holder->rect.anchorMin = holder->rect.anchorMax = {0, 0};
        holder->rect.pivot = {0, 0};
        holder->rect.sizeDelta = {300, 200};
        grid = holder->AddComponent<ui::GridLayoutGroup>();
        grid->cellSize = {40, 40};
        grid->spacing = {10, 10};
    }
    void AddCells(int n) {
        for (int i = 0; i < n; ++i) holder->AddChild("Cell" + std::to_string(i));
    }
    // Lower-left corner of a cell's rect, relative to the holder's upper left, y down.
    ui::Vec2 CellCorner(int i) {
        // World rects have y up, so the distance from the top is the holder's height minus the
        // cell's upper edge. The 200 matches the height set in SetUp, so this helper does not fit
        // a resized holder.
        const ui::Rect r = holder->GetChild(static_cast<std::size_t>(i))->WorldRect();
        return {r.min.x, 200 - r.max.y};
    }
};

TEST_F(Grid, CellsFillRowsFromTheUpperLeftWithSpacingAndPadding) {
    // The order is left, right, top, bottom, so cell 0 starts at (5, 7). Cell 2 is at 5 + 2 * 50 =
    // 105, and cell 3 opens the second row at 7 + 50 = 57.
    grid->padding = {5, 0, 7, 0};
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    AddCells(5);
    engine.StepFrame();  // layout runs in the frame
    ExpectNear(CellCorner(0), {5, 7}, "0");
    ExpectNear(CellCorner(2), {105, 7}, "2");
    ExpectNear(CellCorner(3), {5, 57}, "3");
    ExpectNear(holder->GetChild(4)->Size(), {40, 40}, "size");
}

TEST_F(Grid, StartCornerAxisAndAlignment) {
    struct Case {
        const char* name;
        ui::GridLayoutGroup::Corner corner;
        ui::GridLayoutGroup::Axis axis;
        ui::TextAnchor align;
        ui::Vec2 cell0, cell1;
    };
    using G = ui::GridLayoutGroup;
    // Flexible: 300 wide fits 6 columns of 40 + 10, 4 rows in 200. 4 cells -> one row of 4 (horizontal).
    const Case cases[] = {
        {"upper left", G::Corner::UpperLeft, G::Axis::Horizontal, ui::TextAnchor::UpperLeft, {0, 0}, {50, 0}},
        {"upper right", G::Corner::UpperRight, G::Axis::Horizontal, ui::TextAnchor::UpperLeft, {150, 0}, {100, 0}},
        {"lower left vertical", G::Corner::LowerLeft, G::Axis::Vertical, ui::TextAnchor::UpperLeft, {0, 150}, {0, 100}},
        {"centred", G::Corner::UpperLeft, G::Axis::Horizontal, ui::TextAnchor::MiddleCenter, {55, 80}, {105, 80}},
        {"lower right aligned", G::Corner::UpperLeft, G::Axis::Horizontal, ui::TextAnchor::LowerRight, {110, 160},
         {160, 160}},
    };
    AddCells(4);
    for (const auto& c : cases) {
        grid->startCorner = c.corner;
        grid->startAxis = c.axis;
        grid->childAlignment = c.align;
        // Lays out at once, so each case is measured with its own settings on the same four cells.
        ui::LayoutRebuilder::ForceRebuildLayoutImmediate(holder);
        ExpectNear(CellCorner(0), c.cell0, c.name);
        ExpectNear(CellCorner(1), c.cell1, c.name);
    }
}

TEST_F(Grid, BoardOfFifteenColumnsPlacesPlaceNumbersRowMajor) {
    holder->rect.sizeDelta = {600, 600};
    grid->cellSize = {38, 38};
    grid->spacing = {2, 2};
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 15;
    AddCells(225);
    // Cells repeat every 38 + 2 = 40 units. Index 224 is row 14, column 14, so its right edge is
    // 14 * 40 + 38 = 598, which leaves 2 units of the 600 at the bottom too.
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(holder);
    const ui::Rect r16 = holder->GetChild(16)->WorldRect();  // row 1, column 1
    EXPECT_NEAR(r16.min.x, 40, 1e-3);
    EXPECT_NEAR(600 - r16.max.y, 40, 1e-3);
    const ui::Rect r224 = holder->GetChild(224)->WorldRect();
    EXPECT_NEAR(r224.max.x, 598, 1e-3);
    EXPECT_NEAR(r224.min.y, 2, 1e-3);
}

TEST_F(Grid, InactiveChildrenAreSkipped) {
    AddCells(3);
    holder->GetChild(0)->SetActive(false);
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(holder);
    // Child 1 moves into the first place, so a hidden child leaves no gap and child index and cell
    // index differ.
    ExpectNear(CellCorner(1), {0, 0}, "first active child takes cell 0");
    ExpectNear(CellCorner(2), {50, 0}, "second");
}

TEST_F(Grid, ContentSizeFitterTakesTheGridsPreferredSize) {
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    grid->padding = {1, 2, 3, 4};
    auto* fitter = holder->AddComponent<ui::ContentSizeFitter>();
    // Only the width is set here, yet the height is expected to fit as well, so fitting the height
    // is the default.
    fitter->horizontalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    AddCells(5);
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(holder);
    // Five cells in two columns need three rows: 2 * 40 + 10 = 90 wide and 3 * 40 + 2 * 10 = 140
    // high, plus the padding on either side.
    ExpectNear(holder->Size(), {1 + 2 + 90, 3 + 4 + 140}, "2 x 3 cells");
}

TEST_F(Layout, LabelFitterUsesTheInstalledMeasurer) {
    // Stands in for real text measuring with 10 units a character and 20 a line, where a width of
    // 0 or less means no wrapping.
    ui::Label::SetMeasurer([](const ui::Label& l, float maxWidth) {
        const float w = static_cast<float>(l.text.size()) * 10;
        if (maxWidth <= 0 || w <= maxWidth) return ui::Vec2{w, 20};
        return ui::Vec2{maxWidth, 20 * std::ceil(w / maxWidth)};
    });
    auto* o = Box("Text", nullptr, {0, 0}, {100, 10});
    auto* label = o->AddComponent<ui::Label>();
    label->text = "0123456789012345678901234";  // 250 wide: three lines at 100
    // The default fitter leaves the width of 100 alone and sets the height: 250 / 100 rounds up to
    // 3 lines, 3 * 20 = 60.
    o->AddComponent<ui::ContentSizeFitter>();
    engine.StepFrame();
    ExpectNear(o->Size(), {100, 60}, "wrapped to the width");
    // The measurer is static, so leaving it in place would change the label tests that rely on the
    // built-in estimate.
    ui::Label::SetMeasurer(nullptr);
}

TEST_F(Layout, LabelEstimateGrowsWithLinesAndWraps) {
    auto* o = Box("Text", nullptr, {0, 0}, {100, 10});
    auto* label = o->AddComponent<ui::Label>();
    label->fontSize = 20;
    label->text = "<b>ab</b>\ncd";
    // At font size 20 the estimate is 24 a line and 11 a character, so two lines give 48, and the
    // longest line of two visible letters gives 22.
    const ui::Vec2 two = label->Measure(0);
    EXPECT_NEAR(two.y, 48, 1e-3);
    EXPECT_NEAR(two.x, 2 * 11, 1e-3) << "markup is not measured";
    label->text = "word word word word word";
    // The text is about 264 wide on one line, so a limit of 60 must add lines.
    EXPECT_GT(label->Measure(60).y, label->Measure(0).y);
}

}  // namespace
