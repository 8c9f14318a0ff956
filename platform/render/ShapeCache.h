#pragma once
// Rasterised rounded rectangles and soft shadows as alpha masks, kept for reuse. Filling a
// path with rounded corners costs cairo a tessellation every time; a board of two hundred
// rounded fields repeats the same few shapes, so each shape is rasterised once per pixel size
// and then only composited (one colour through one mask), which pixman does quickly.

#include <cstdint>
#include <unordered_map>

typedef struct _cairo_surface cairo_surface_t;

namespace render {

class ShapeCache {
public:
    ShapeCache() = default;
    ~ShapeCache();
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    // A8 mask of a width x height pixel rounded rect (radius in pixels).
    cairo_surface_t* RoundedRect(int width, int height, double radius);
    // A8 mask of the same rect grown by `spread` pixels on every side and blurred over that
    // distance; the rect itself starts at (spread, spread) in the mask.
    cairo_surface_t* Shadow(int width, int height, double radius, int spread);

    std::size_t size() const { return masks_.size(); }
    void Clear();

private:
    static std::uint64_t Key(int kind, int width, int height, double radius, int spread);
    std::unordered_map<std::uint64_t, cairo_surface_t*> masks_;
};

}  // namespace render
