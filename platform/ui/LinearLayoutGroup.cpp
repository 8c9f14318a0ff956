/*
 * Places the active children of an object one after another along one axis and reports the size
 * such a stack needs. One set of formulas serves both directions, with vertical_ choosing which
 * coordinate runs along the stack and which across it.
 */
#include "platform/ui/LinearLayoutGroup.h"

#include "platform/ui/UIObject.h"

#include <algorithm>

namespace ui {

namespace {
std::vector<UIObject*> Stacked(const UIObject* o, bool reverse) {
    std::vector<UIObject*> out;
    if (!o) return out;
    for (UIObject* c : o->Children())
        if (c->activeSelf() && !c->destroyed()) out.push_back(c);
    if (reverse) std::reverse(out.begin(), out.end());
    return out;
}
}  // namespace

void LinearLayoutGroup::SetLayoutChildren() {
    UIObject* self = object();
    if (!self) return;
    const auto children = Stacked(self, reverseArrangement);
    const Vec2 size = self->Size();
    const Vec2 inner{size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};

    // Sizes first: stretching across changes a child's own size along the axis only if it
    // has stretched anchors, which the layout replaces.
    std::vector<Vec2> sizes;
    float total = 0;
    for (UIObject* c : children) {
        Vec2 s = c->Size();
        // Only the across size is replaced here; it reaches the child as sizeDelta in the loop
        // below.
        if (controlCrossSize) (vertical_ ? s.x : s.y) = vertical_ ? inner.x : inner.y;
        sizes.push_back(s);
        total += vertical_ ? s.y : s.x;
    }
    if (!children.empty()) total += spacing * static_cast<float>(children.size() - 1);

    const float alongFraction = vertical_ ? 1.0f - AnchorFractionY(childAlignment) : AnchorFractionX(childAlignment);
    const float crossFraction = vertical_ ? AnchorFractionX(childAlignment) : 1.0f - AnchorFractionY(childAlignment);
    // The space left over is shared out by alignment. With an inner width of 300, two children of
    // 100 and spacing 20, 80 is left, so a fraction of 0.5 starts the row 40 after the padding.
    // When the children do not fit, the leftover is negative and the stack begins before the
    // padding.
    float cursor = (vertical_ ? padding.top : padding.left) + ((vertical_ ? inner.y : inner.x) - total) * alongFraction;

    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform& r = children[i]->rect;
        const Vec2 s = sizes[i];
        // Offsets from the upper left corner of the parent, y growing downward.
        Vec2 offset;
        if (vertical_) offset = {padding.left + (inner.x - s.x) * crossFraction, cursor};
        else offset = {cursor, padding.top + (inner.y - s.y) * crossFraction};
        cursor += (vertical_ ? s.y : s.x) + spacing;
        // With both anchors on one point, sizeDelta is the child's whole size.
        r.anchorMin = r.anchorMax = {0, 1};
        r.sizeDelta = s;
        // The child's pivot is kept and compensated for: size 100x40 with a centred pivot at
        // offset (10, 20) gives position (60, -40).
        r.anchoredPosition = {offset.x + r.pivot.x * s.x, -(offset.y + (1 - r.pivot.y) * s.y)};
    }
}

// Sums the children's current sizes, so they have to be sized before this is asked. Order does not
// affect the sum, hence no reversing.
std::optional<Vec2> LinearLayoutGroup::PreferredSize() const {
    const auto children = Stacked(object(), false);
    float along = 0, across = 0;
    for (UIObject* c : children) {
        const Vec2 s = c->Size();
        along += vertical_ ? s.y : s.x;
        across = std::max(across, vertical_ ? s.x : s.y);
    }
    if (!children.empty()) along += spacing * static_cast<float>(children.size() - 1);
    const float padAlong = vertical_ ? padding.top + padding.bottom : padding.left + padding.right;
    const float padAcross = vertical_ ? padding.left + padding.right : padding.top + padding.bottom;
    return vertical_ ? Vec2{across + padAcross, along + padAlong} : Vec2{along + padAlong, across + padAcross};
}

}  // namespace ui
