/*
 * Fits the fixed layout into the drawable area and maps window points back into layout units.
 * Update must run after a size change, because both conversions rely on the sizes, scale and
 * offsets it stores.
 */
#include "platform/window/Viewport.h"

#include <algorithm>
#include <cmath>

namespace window {

void Viewport::Update(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    drawableWidth_ = std::max(1, drawableWidth);
    drawableHeight_ = std::max(1, drawableHeight);
    // The tighter axis decides. For 450 x 800 the ratios are 0.7031 and 0.7042, so the scale is
    // 0.7031 and the layout takes 450 x 799 pixels.
    scale_ = std::min(drawableWidth_ / static_cast<double>(kLayoutWidth),
                      drawableHeight_ / static_cast<double>(kLayoutHeight));
    pixelWidth_ = std::max(1, static_cast<int>(std::lround(kLayoutWidth * scale_)));
    pixelHeight_ = std::max(1, static_cast<int>(std::lround(kLayoutHeight * scale_)));
    offsetX_ = (drawableWidth_ - pixelWidth_) / 2;
    offsetY_ = (drawableHeight_ - pixelHeight_) / 2;
}

ui::Vec2 Viewport::WindowToLayout(float x, float y) const {
    const double px = x * static_cast<double>(drawableWidth_) / windowWidth_;
    const double py = y * static_cast<double>(drawableHeight_) / windowHeight_;
    const double lx = (px - offsetX_) / scale_;
    // Subtracting from the layout height turns y upwards.
    const double ly = kLayoutHeight - (py - offsetY_) / scale_;
    return {static_cast<float>(lx), static_cast<float>(ly)};
}

ui::Vec2 Viewport::NormalizedToLayout(float fx, float fy) const {
    return WindowToLayout(fx * windowWidth_, fy * windowHeight_);
}

}  // namespace window
