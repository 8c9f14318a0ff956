#pragma once
// PNG and JPEG into textures, textures into PNG. Decoding keeps straight alpha, so a PNG
// written from a texture reads back pixel for pixel. Input is untrusted (downloaded and
// picked pictures): anything malformed or larger than kMaxPixels is refused with a reason.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Texture.h"

namespace render {

class ImageCodec {
public:
    static constexpr std::int64_t kMaxPixels = 8192LL * 8192LL;

    // PNG or JPEG, told apart by their signatures. On failure nullopt and *error says why.
    static std::optional<ui::Texture> Decode(const std::uint8_t* bytes, std::size_t size,
                                             std::string* error = nullptr);
    static std::optional<ui::Texture> Decode(const std::vector<std::uint8_t>& bytes,
                                             std::string* error = nullptr);
    static std::optional<ui::Texture> LoadFile(const std::string& path, std::string* error = nullptr);

    // Empty for an empty texture.
    static std::vector<std::uint8_t> EncodePng(const ui::Texture& texture);
    // Writes through a temporary file and a rename, so a failed write leaves no torn file.
    static bool SavePng(const ui::Texture& texture, const std::string& path, std::string* error = nullptr);
    static bool WriteFile(const std::vector<std::uint8_t>& bytes, const std::string& path,
                          std::string* error = nullptr);

    static bool IsPng(const std::uint8_t* bytes, std::size_t size);
    static bool IsJpeg(const std::uint8_t* bytes, std::size_t size);
};

}  // namespace render
