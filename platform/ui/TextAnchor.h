#pragma once

namespace ui {

// Where content sits in a box: text alignment, a grid's child alignment.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// 0, 0.5 or 1 along x (left to right) and y (bottom to top).
inline float AnchorFractionX(TextAnchor a) { return static_cast<int>(a) % 3 * 0.5f; }
inline float AnchorFractionY(TextAnchor a) { return 1.0f - static_cast<int>(a) / 3 * 0.5f; }

}  // namespace ui
