#pragma once
// The rect layout of one object, relative to its parent's rect:
// - anchorMin/anchorMax: fractions of the parent's rect (0,0 lower left; 1,1 upper right).
// - pivot: the point of the object's own rect (fractions) that sits at its position.
// - anchoredPosition: the pivot's offset from the anchor reference point (the anchor box
//   interpolated at the pivot).
// - sizeDelta: the size beyond the anchor box; with anchorMin == anchorMax it is the size.
// - localScale, localRotation (degrees counter-clockwise about the viewer axis).

#include "platform/ui/Geometry.h"

namespace ui {

struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec2 localScale{1, 1};
    float localRotation = 0;

    // Size of the rect inside a parent of the given size.
    Vec2 SizeIn(Vec2 parentSize) const {
        return Vec2::Scale(anchorMax - anchorMin, parentSize) + sizeDelta;
    }
    // Rect of the object about its own pivot (local coordinates).
    Rect LocalRectIn(Vec2 parentSize) const {
        const Vec2 size = SizeIn(parentSize);
        return {-Vec2::Scale(pivot, size), Vec2::Scale(Vec2{1, 1} - pivot, size)};
    }
    // Where the anchor reference point lies in the parent's local coordinates.
    static Vec2 AnchorReference(const Rect& parentRect, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot) {
        const Vec2 size = parentRect.Size();
        const Vec2 lo = parentRect.min + Vec2::Scale(anchorMin, size);
        const Vec2 hi = parentRect.min + Vec2::Scale(anchorMax, size);
        return Vec2{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    }
};

}  // namespace ui
