#pragma once
// Cairo surfaces for the textures and named pictures that images show. A texture may be
// changed through its pixel access at any time and says nothing when it is, so its surface
// is rebuilt when a fingerprint of its pixels changes; named pictures are decoded once.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/ui/Texture.h"

typedef struct _cairo_surface cairo_surface_t;

namespace render {

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The surface of a texture; null for an empty one. Valid until the next call.
    cairo_surface_t* SurfaceFor(const std::shared_ptr<ui::Texture>& texture);
    // The picture behind a resource name ("Flags/DK"), or null when it is missing or bad.
    std::shared_ptr<ui::Texture> Picture(std::string_view name);
    cairo_surface_t* PictureSurface(std::string_view name);

    // Drops surfaces of textures nobody holds any more.
    void Prune();
    void Clear();

    // Straight 0xAARRGGBB pixels to a new cairo ARGB32 surface (premultiplied).
    static cairo_surface_t* MakeSurface(const ui::Texture& texture);
    static std::uint64_t Fingerprint(const ui::Texture& texture);

private:
    struct Entry {
        std::weak_ptr<ui::Texture> texture;
        cairo_surface_t* surface = nullptr;
        std::uint64_t fingerprint = 0;
        bool immutable = false;  // decoded pictures: never re-checked
    };
    std::unordered_map<const ui::Texture*, Entry> entries_;
    std::unordered_map<std::string, std::shared_ptr<ui::Texture>> pictures_;
};

}  // namespace render
