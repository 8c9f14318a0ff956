#pragma once
// Places the active children of its object in a grid of equal cells. Each child gets its
// anchors at the upper left of the parent (its own pivot kept) and size = cellSize. Cells
// are filled from startCorner along startAxis; the block of cells is aligned inside the
// padded rect by childAlignment. Columns: Flexible fits as many as the width allows.

#include "platform/ui/Component.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/TextAnchor.h"

namespace ui {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class GridLayoutGroup : public Component, public ILayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    Padding padding;

    // Columns and rows used for n children in the current rect.
    void GridShape(int n, int& columns, int& rows) const;
    // Where cell `index` (fill order) lies: its offset from the upper left of the rect, in
    // layout units with y growing downward; childCountForShape = how many cells there are.
    Vec2 CellOffset(int index, int childCountForShape) const;
    void SetLayoutChildren() override;
    // Padding plus the cells of the active children.
    std::optional<Vec2> PreferredSize() const override;
};

}  // namespace ui
