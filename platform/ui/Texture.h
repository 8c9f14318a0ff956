#pragma once
// A picture in memory with pixel access: 32-bit ARGB (0xAARRGGBB, not premultiplied),
// rows top to bottom. Encoding to and from files belongs to the renderer.

#include <cstdint>
#include <vector>

namespace ui {

class Texture {
public:
    Texture() = default;
    Texture(int width, int height, std::uint32_t fill = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    // Out-of-range reads give 0; out-of-range writes are ignored.
    std::uint32_t GetPixel(int x, int y) const;
    void SetPixel(int x, int y, std::uint32_t argb);
    std::vector<std::uint32_t>& pixels() { return pixels_; }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace ui
