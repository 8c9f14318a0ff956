#pragma once
// Where the 640 x 1136 layout sits in a window: scaled to fit, centred, the rest letterboxed.
// Window events arrive in window points; on high-density screens the drawable has more
// pixels than the window has points, so points are first turned into pixels.

#include "platform/ui/Geometry.h"

namespace window {

class Viewport {
public:
    static constexpr float kLayoutWidth = 640;
    static constexpr float kLayoutHeight = 1136;

    // windowW/H in points, drawableW/H in pixels.
    void Update(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    double scale() const { return scale_; }  // pixels per layout unit
    int offsetX() const { return offsetX_; } // left edge of the layout in drawable pixels
    int offsetY() const { return offsetY_; } // top edge
    int layoutPixelWidth() const { return pixelWidth_; }
    int layoutPixelHeight() const { return pixelHeight_; }
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }

    // A window point (x right, y down) to layout units (y up). Points in the letterbox map
    // outside 0..640 x 0..1136.
    ui::Vec2 WindowToLayout(float x, float y) const;
    // The same for a touch given as fractions of the window (0..1).
    ui::Vec2 NormalizedToLayout(float fx, float fy) const;

private:
    int windowWidth_ = 540;
    int windowHeight_ = 960;
    int drawableWidth_ = 540;
    int drawableHeight_ = 960;
    double scale_ = 1;
    int offsetX_ = 0;
    int offsetY_ = 0;
    int pixelWidth_ = 640;
    int pixelHeight_ = 1136;
};

}  // namespace window
