/*
 * Owns a cairo image surface and the context that draws into it, always replaced together when the
 * size changes. Drawing goes through the context; reading goes through data(), which flushes
 * first. Cairo stores premultiplied colour, so the single-pixel, texture and PNG readers convert
 * it to straight alpha on the way out.
 */
#include "platform/render/Surface.h"

#include <algorithm>
#include <cairo.h>

#include "platform/render/ImageCodec.h"

namespace render {

Surface::Surface(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {
    Allocate();
}

Surface::~Surface() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// The first call, from the constructor, finds both members null and only creates. Later calls
// discard the picture, and pointers obtained earlier from context(), surface() or data() are no
// longer valid.
void Surface::Allocate() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    cr_ = cairo_create(surface_);
}

void Surface::Resize(int width, int height) {
    width = std::clamp(width, 1, 16384);
    height = std::clamp(height, 1, 16384);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    Allocate();
}

// The surface is kept, so pixels already drawn survive, but the transform, clip and saved states
// of the old context are lost.
void Surface::RepairContext() {
    if (cairo_status(cr_) == CAIRO_STATUS_SUCCESS) return;
    cairo_destroy(cr_);
    cr_ = cairo_create(surface_);
}

void Surface::Clear(Colour colour) {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_reset_clip(cr_);
    // SOURCE replaces the pixels, alpha included; the default operator would blend a translucent
    // colour over the previous frame. Save and restore keep the caller's transform and clip.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, colour.r, colour.g, colour.b, colour.a);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

const std::uint8_t* Surface::data() const {
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

int Surface::stride() const { return cairo_image_surface_get_stride(surface_); }

namespace {

std::uint32_t Unpremultiply(std::uint32_t v) {
    const std::uint32_t a = v >> 24;
    if (a == 255) return v;
    if (a == 0) return 0;
    // Rounded division by alpha: a stored 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. The
    // cap stops a channel larger than its alpha from spilling into its neighbour.
    auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((v >> 16) & 0xFF) << 16) | (un((v >> 8) & 0xFF) << 8) | un(v & 0xFF);
}

}  // namespace

std::uint32_t Surface::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // The stride counts bytes, so the row is found before the cast to pixels.
    const std::uint8_t* row = data() + static_cast<std::size_t>(y) * stride();
    return Unpremultiply(reinterpret_cast<const std::uint32_t*>(row)[x]);
}

ui::Texture Surface::ToTexture() const {
    ui::Texture out(width_, height_);
    const std::uint8_t* base = data();
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(base + static_cast<std::size_t>(y) * stride());
        // Texture rows are packed at width_ pixels, whereas cairo's rows may be padded, so each
        // side has its own row step.
        std::uint32_t* dst = out.pixels().data() + static_cast<std::size_t>(y) * width_;
        for (int x = 0; x < width_; ++x) dst[x] = Unpremultiply(row[x]);
    }
    return out;
}

std::vector<std::uint8_t> Surface::EncodePng() const { return ImageCodec::EncodePng(ToTexture()); }

}  // namespace render
