/*
 * Builds alpha masks for rounded rectangles and their soft shadows with cairo and keeps them in a
 * hash map keyed by shape. A request is checked for size, packed into a 64-bit key and looked up;
 * on a miss the shape is rasterised, blurred if it is a shadow, and stored. The cache owns the
 * surfaces it returns, so a caller must not destroy one or hold it across a later request, which
 * may empty the whole cache.
 */
#include "platform/render/ShapeCache.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <vector>

#include "platform/render/Painter.h"

namespace render {
namespace {

constexpr std::size_t kMaxMasks = 1024;
constexpr int kMaxSide = 4096;

cairo_surface_t* RasteriseRoundedRect(int maskW, int maskH, double x, double y, int w, int h, double radius) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, maskW, maskH);
    cairo_t* cr = cairo_create(mask);
    Painter(cr).FillRoundedRect({x, y, static_cast<double>(w), static_cast<double>(h)}, radius, {0, 0, 0, 1});
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    return mask;
}

// Three box blurs approximate a gaussian; horizontal then vertical each time.
void Blur(cairo_surface_t* mask, int radius) {
    // A shadow with spread 0 keeps its hard edge.
    if (radius < 1) return;
    const int w = cairo_image_surface_get_width(mask);
    const int h = cairo_image_surface_get_height(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    std::vector<int> line(static_cast<std::size_t>(std::max(w, h)));
    // Three passes of half-width r reach 3r pixels, so from radius 3 up the blur stays inside the
    // margin: radius 10 gives r = 3, a 7-pixel window and a reach of 9.
    const int r = std::max(1, radius / 3);
    auto pass = [&](int count, int step, unsigned char* start) {
        for (int i = 0; i < count; ++i) line[static_cast<std::size_t>(i)] = start[i * step];
        // The sum slides along the copy in `line`, because `start` is overwritten as it goes.
        // Beyond either end the edge pixel is repeated, so the divisor stays 2r + 1. With r = 1, a
        // lone 255 among zeros becomes 85, 85, 85.
        int sum = 0;
        for (int i = -r; i <= r; ++i) sum += line[static_cast<std::size_t>(std::clamp(i, 0, count - 1))];
        for (int i = 0; i < count; ++i) {
            start[i * step] = static_cast<unsigned char>(sum / (2 * r + 1));
            sum += line[static_cast<std::size_t>(std::min(i + r + 1, count - 1))];
            sum -= line[static_cast<std::size_t>(std::max(i - r, 0))];
        }
    };
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y) pass(w, 1, data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < w; ++x) pass(h, stride, data + x);
    }
    // Cairo must be told that the bytes were changed behind its back.
    cairo_surface_mark_dirty(mask);
}

}  // namespace

ShapeCache::~ShapeCache() { Clear(); }

std::uint64_t ShapeCache::Key(int kind, int width, int height, double radius, int spread) {
    // Radii are keyed in quarter pixels, so 2.25 and 2.3 both give 9 and share the mask that was
    // made first.
    const auto r = static_cast<std::uint64_t>(std::lround(std::max(0.0, radius) * 4)) & 0xFFFF;
    // Bit fields from the top: kind 2, width 13, height 13, radius 16, spread 16, with the low 4
    // bits unused. Sides up to kMaxSide fit in 13 bits; raising that limit past 8191 would let
    // different shapes collide.
    return (static_cast<std::uint64_t>(kind) << 62) | (static_cast<std::uint64_t>(width & 0x1FFF) << 49) |
           (static_cast<std::uint64_t>(height & 0x1FFF) << 36) | (r << 20) |
           (static_cast<std::uint64_t>(spread & 0xFFFF) << 4);
}

cairo_surface_t* ShapeCache::RoundedRect(int width, int height, double radius) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    const std::uint64_t key = Key(0, width, height, radius, 0);
    if (auto it = masks_.find(key); it != masks_.end()) return it->second;
    // A full cache is emptied at once, which invalidates every mask handed out before.
    if (masks_.size() >= kMaxMasks) Clear();
    cairo_surface_t* mask = RasteriseRoundedRect(width, height, 0, 0, width, height, radius);
    masks_.emplace(key, mask);
    return mask;
}

cairo_surface_t* ShapeCache::Shadow(int width, int height, double radius, int spread) {
    spread = std::clamp(spread, 0, 256);
    // The limit applies to the grown mask: a 4000-pixel side with spread 50 needs 4100 and yields
    // null.
    if (width <= 0 || height <= 0 || width + 2 * spread > kMaxSide || height + 2 * spread > kMaxSide) return nullptr;
    const std::uint64_t key = Key(1, width, height, radius, spread);
    if (auto it = masks_.find(key); it != masks_.end()) return it->second;
    if (masks_.size() >= kMaxMasks) Clear();
    cairo_surface_t* mask = RasteriseRoundedRect(width + 2 * spread, height + 2 * spread, spread, spread, width,
                                                 height, radius);
    Blur(mask, spread);
    masks_.emplace(key, mask);
    return mask;
}

void ShapeCache::Clear() {
    for (auto& [key, mask] : masks_) cairo_surface_destroy(mask);
    masks_.clear();
}

}  // namespace render
