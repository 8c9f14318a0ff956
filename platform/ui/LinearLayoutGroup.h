#pragma once
// Stacks the active children of its object along one axis (top to bottom, or left to right),
// each keeping its own size along that axis, with spacing and padding; the stack is aligned
// inside the padded rect by childAlignment. controlCrossSize stretches every child across the
// other axis. Children get anchors and pivot at their upper left. VerticalLayoutGroup and
// HorizontalLayoutGroup pick the axis.

#include "platform/ui/Component.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/TextAnchor.h"

namespace ui {

class LinearLayoutGroup : public Component, public ILayoutGroup {
public:
    explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}

    float spacing = 0;
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool controlCrossSize = false;
    bool reverseArrangement = false;

    bool vertical() const { return vertical_; }
    void SetLayoutChildren() override;
    // Padding plus the children along the axis; the widest child across it.
    std::optional<Vec2> PreferredSize() const override;

private:
    bool vertical_;
};

}  // namespace ui
