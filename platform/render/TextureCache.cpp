/*
 * Turns textures with straight alpha into premultiplied cairo surfaces and keeps them for later
 * frames. Entries are found by the texture's address and confirmed through a weak reference, so
 * the cache does not keep a caller's texture alive. Contents that may change are hashed on each
 * request, while pictures loaded by name are marked immutable and skip that. Named pictures are
 * held strongly until Clear; surfaces of textures that have died remain until Prune or Clear.
 * Returned surfaces belong to the cache.
 */
#include "platform/render/TextureCache.h"

#include <cairo.h>
#include <cstring>

#include "platform/render/ImageCodec.h"
#include "platform/ui/Resources.h"

namespace render {

TextureCache::~TextureCache() { Clear(); }

cairo_surface_t* TextureCache::MakeSurface(const ui::Texture& texture) {
    if (texture.empty()) return nullptr;
    const int w = texture.width(), h = texture.height();
    // The loop below reads w * h pixels, so a shorter buffer is refused.
    if (texture.pixels().size() < static_cast<std::size_t>(w) * h) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        const std::uint32_t* src = texture.pixels().data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = src[x];
            const std::uint32_t a = v >> 24;
            if (a == 255) {
                row[x] = v;
                continue;
            }
            // Rounded premultiplication: 200 at alpha 128 gives (25600 + 127) / 255 = 100. Full
            // intensity gives exactly the alpha, so no channel exceeds it, as cairo requires.
            auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre((v >> 16) & 0xFF) << 16) | (pre((v >> 8) & 0xFF) << 8) | pre(v & 0xFF);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

std::uint64_t TextureCache::Fingerprint(const ui::Texture& texture) {
    // The size is mixed in so that the same pixels arranged as 2 x 8 and 4 x 4 hash differently.
    std::uint64_t hash = 1469598103934665603ULL ^ (static_cast<std::uint64_t>(texture.width()) << 32) ^
                         static_cast<std::uint64_t>(texture.height());
    const auto& pixels = texture.pixels();
    const std::size_t pairs = pixels.size() / 2;
    const std::uint32_t* p = pixels.data();
    for (std::size_t i = 0; i < pairs; ++i) {
        std::uint64_t word;
        // Two pixels are hashed per step; memcpy reads them as one word without alignment or
        // aliasing trouble. An odd last pixel is added after the loop.
        std::memcpy(&word, p + i * 2, sizeof word);
        hash = (hash ^ word) * 1099511628211ULL;
        // Multiplication only carries changes upwards, so high bits are folded back down.
        hash ^= hash >> 29;
    }
    if (pixels.size() % 2) hash = (hash ^ pixels.back()) * 1099511628211ULL;
    return hash;
}

cairo_surface_t* TextureCache::SurfaceFor(const std::shared_ptr<ui::Texture>& texture) {
    if (!texture || texture->empty()) return nullptr;
    Entry& entry = entries_[texture.get()];
    // An address can be reused after a texture is freed. The weak reference then has expired, and
    // the old surface is not mistaken for the new texture's.
    const bool sameObject = !entry.texture.expired() && entry.texture.lock() == texture;
    if (sameObject && entry.surface && entry.immutable) return entry.surface;
    const std::uint64_t fingerprint = Fingerprint(*texture);
    // An equal fingerprint counts as unchanged. Otherwise the surface is rebuilt, and a pointer
    // returned for this texture earlier becomes invalid.
    if (sameObject && entry.surface && entry.fingerprint == fingerprint) return entry.surface;
    if (entry.surface) cairo_surface_destroy(entry.surface);
    entry.texture = texture;
    entry.surface = MakeSurface(*texture);
    entry.fingerprint = fingerprint;
    return entry.surface;
}

// Null stands for an empty name, missing bytes or a failed decode. The last two are remembered
// until Clear, so a picture that becomes available later is not noticed before then.
std::shared_ptr<ui::Texture> TextureCache::Picture(std::string_view name) {
    if (name.empty()) return nullptr;
    auto it = pictures_.find(std::string(name));
    if (it != pictures_.end()) return it->second;
    std::shared_ptr<ui::Texture> picture;
    if (auto bytes = ui::Resources::LoadBytes(name)) {
        if (auto decoded = ImageCodec::Decode(*bytes)) {
            picture = std::make_shared<ui::Texture>(std::move(*decoded));
        }
    }
    // A missing picture is remembered too, so it is not looked for every frame.
    pictures_.emplace(std::string(name), picture);
    return picture;
}

cairo_surface_t* TextureCache::PictureSurface(std::string_view name) {
    std::shared_ptr<ui::Texture> picture = Picture(name);
    if (!picture) return nullptr;
    Entry& entry = entries_[picture.get()];
    if (entry.surface && entry.texture.lock() == picture) return entry.surface;
    if (entry.surface) cairo_surface_destroy(entry.surface);
    entry.texture = picture;
    entry.surface = MakeSurface(*picture);
    // Lets SurfaceFor return this surface without hashing when it is handed the same picture.
    // Changing a loaded picture's pixels afterwards would therefore not show.
    entry.immutable = true;
    return entry.surface;
}

// Frees surfaces whose texture no longer exists. Named pictures stay, because pictures_ still owns
// them.
void TextureCache::Prune() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.texture.expired()) {
            if (it->second.surface) cairo_surface_destroy(it->second.surface);
            // erase returns the next entry, so the loop advances in one branch or the other, not
            // both.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::Clear() {
    for (auto& [key, entry] : entries_) {
        if (entry.surface) cairo_surface_destroy(entry.surface);
    }
    entries_.clear();
    pictures_.clear();
}

}  // namespace render
