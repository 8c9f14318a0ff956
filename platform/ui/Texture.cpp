/*
 * Stores pixels in one row-major array and bounds-checks single-pixel access.
 */
#include "platform/ui/Texture.h"

namespace ui {

// Negative sizes become 0. The array is sized from the clamped members, which therefore must be
// declared before pixels_.
Texture::Texture(int width, int height, std::uint32_t fill)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

std::uint32_t Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // In a texture 4 wide, (2, 1) is index 1 * 4 + 2 = 6.
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Texture::SetPixel(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = argb;
}

}  // namespace ui
