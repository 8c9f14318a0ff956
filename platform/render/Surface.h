#pragma once
// The frame the scene is drawn into: a cairo ARGB32 image surface. The window uploads its
// pixels; a screenshot encodes them as PNG.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Painter.h"
#include "platform/ui/Texture.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace render {

class Surface {
public:
    Surface(int width, int height);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Reallocates only when the size changes.
    void Resize(int width, int height);

    cairo_t* context() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    void Clear(Colour colour);
    // A cairo context in an error state draws nothing ever after: start a fresh one.
    void RepairContext();

    // Premultiplied ARGB32 rows, native endian, for uploading.
    const std::uint8_t* data() const;
    int stride() const;

    // Straight 0xAARRGGBB of one pixel; 0 outside.
    std::uint32_t PixelAt(int x, int y) const;
    // The whole frame as a texture (a screenshot, or the screen's pixels read back).
    ui::Texture ToTexture() const;
    std::vector<std::uint8_t> EncodePng() const;

private:
    void Allocate();

    int width_;
    int height_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

}  // namespace render
