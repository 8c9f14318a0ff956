/*
 * Computes a grid shape from the constraint and the object's size, then derives each child's cell
 * from its index. SetLayoutChildren writes the cells into the children's rects, while
 * PreferredSize reports the room the grid wants. Both use the same child filter and GridShape,
 * which keeps placement and reported size in step.
 */
#include "platform/ui/GridLayoutGroup.h"

#include "platform/ui/UIObject.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// Rounds up for positive counts: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }

std::vector<UIObject*> LaidOutChildren(const UIObject* o) {
    std::vector<UIObject*> out;
    if (!o) return out;
    // Skipped children take no cell, so the ones after them close the gap.
    for (UIObject* c : o->Children())
        if (c->activeSelf() && !c->destroyed()) out.push_back(c);
    return out;
}
}  // namespace

void GridLayoutGroup::GridShape(int n, int& columns, int& rows) const {
    const Vec2 size = object() ? object()->Size() : Vec2{};
    const int count = std::max(n, 1);
    if (constraint == Constraint::FixedColumnCount) {
        columns = std::max(constraintCount, 1);
        rows = CeilDiv(count, columns);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(constraintCount, 1);
        columns = CeilDiv(count, rows);
    } else {
        // The small slack keeps a rect exactly as wide as k cells from fitting only k - 1.
        const float w = size.x - padding.left - padding.right + spacing.x + 0.001f;
        const float h = size.y - padding.top - padding.bottom + spacing.y + 0.001f;
        // k cells need only k - 1 gaps, hence the extra spacing in w: a width of 320 with cells of
        // 100 and gaps of 10 gives 330 / 110 = 3. At least one column remains even when none fits.
        columns = cellSize.x + spacing.x > 0 ? std::max(1, static_cast<int>(std::floor(w / (cellSize.x + spacing.x)))) : 1;
        rows = cellSize.y + spacing.y > 0 ? std::max(1, static_cast<int>(std::floor(h / (cellSize.y + spacing.y)))) : 1;
    }
}

Vec2 GridLayoutGroup::CellOffset(int index, int n) const {
    int columns = 1, rows = 1;
    GridShape(n, columns, rows);
    const int count = std::max(n, 1);
    int perMainAxis, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        perMainAxis = columns;
        // The block covers only cells in use, so 2 children in a 5-column grid are aligned as a
        // block 2 wide.
        actualX = std::clamp(columns, 1, count);
        actualY = std::clamp(rows, 1, CeilDiv(count, perMainAxis));
    } else {
        perMainAxis = rows;
        actualY = std::clamp(rows, 1, count);
        actualX = std::clamp(columns, 1, CeilDiv(count, perMainAxis));
    }
    const Vec2 required{actualX * cellSize.x + (actualX - 1) * spacing.x,
                        actualY * cellSize.y + (actualY - 1) * spacing.y};
    const Vec2 size = object() ? object()->Size() : Vec2{};
    const Vec2 available{size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
    // Offsets run right and down from the upper left corner.
    const Vec2 start{padding.left + (available.x - required.x) * AnchorFractionX(childAlignment),
                     padding.top + (available.y - required.y) * (1.0f - AnchorFractionY(childAlignment))};

    int x, y;
    if (startAxis == Axis::Horizontal) {
        // With 3 columns, index 4 lands at x = 1, y = 1.
        x = index % perMainAxis;
        y = index / perMainAxis;
    } else {
        x = index / perMainAxis;
        y = index % perMainAxis;
    }
    // Mirrors within the used block rather than the full grid, so the block stays where the
    // alignment put it.
    if (startCorner == Corner::UpperRight || startCorner == Corner::LowerRight) x = actualX - 1 - x;
    if (startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight) y = actualY - 1 - y;
    return {start.x + (cellSize.x + spacing.x) * static_cast<float>(x),
            start.y + (cellSize.y + spacing.y) * static_cast<float>(y)};
}

void GridLayoutGroup::SetLayoutChildren() {
    const auto children = LaidOutChildren(object());
    const int n = static_cast<int>(children.size());
    for (int i = 0; i < n; ++i) {
        RectTransform& r = children[static_cast<std::size_t>(i)]->rect;
        const Vec2 offset = CellOffset(i, n);
        r.anchorMin = r.anchorMax = {0, 1};
        r.sizeDelta = cellSize;
        // The offset grows downward but layout y points up, hence the minus. A 100 x 100 cell at
        // offset (110, 0) with a centred pivot gets (160, -50).
        r.anchoredPosition = {offset.x + r.pivot.x * cellSize.x, -(offset.y + (1 - r.pivot.y) * cellSize.y)};
    }
}

std::optional<Vec2> GridLayoutGroup::PreferredSize() const {
    const int n = static_cast<int>(LaidOutChildren(object()).size());
    int columns = 1, rows = 1;
    GridShape(n, columns, rows);
    // GridShape's flexible row count is what the current height fits; the preferred height must
    // follow the number of children instead.
    if (constraint == Constraint::Flexible) rows = CeilDiv(std::max(n, 1), columns);
    // GridShape counts at least one child, so an empty grid is reset here and prefers just its
    // padding.
    if (n == 0) columns = rows = 0;
    const auto extent = [](int cells, float cell, float gap) {
        return cells > 0 ? cells * cell + (cells - 1) * gap : 0.0f;
    };
    return Vec2{padding.left + padding.right + extent(columns, cellSize.x, spacing.x),
                padding.top + padding.bottom + extent(rows, cellSize.y, spacing.y)};
}

}  // namespace ui
