#include "platform/render/ImageCodec.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#define STB_IMAGE_IMPLEMENTATION
// Memory the decoder takes is zeroed: a JPEG scan may name a Huffman table the file never
// defined, and the decoder then reads that table as it finds it; zeroed, it reads as empty and
// stays inside its arrays instead of indexing with whatever the memory held.
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(pointer, size) std::realloc(pointer, size)
#define STBI_FREE(pointer) std::free(pointer)
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace render {
namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The JPEG decoder writes a Huffman table's symbols into room for 256 of them without checking
// the count the table declares, so a table declaring more overruns the decoder's memory. Every
// place where a table segment could begin (the bytes FF C4, wherever they stand) is read here
// the way the decoder would read it, and a count above 256 refuses the picture.
bool HuffmanTablesFit(const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t at = 0; at + 1 < size; ++at) {
        if (bytes[at] != 0xFF || bytes[at + 1] != 0xC4) continue;
        std::size_t pos = at + 2;
        if (pos + 2 > size) return true;
        long left = ((long{bytes[pos]} << 8) | bytes[pos + 1]) - 2;
        pos += 2;
        while (left > 0 && pos < size) {
            // Past the end the decoder reads zeros, so a cut table counts what it has.
            std::size_t symbols = 0;
            for (std::size_t i = pos + 1; i <= pos + 16 && i < size; ++i) symbols += bytes[i];
            if (symbols > 256) return false;
            pos += 17 + symbols;
            left -= 17 + static_cast<long>(symbols);
        }
    }
    return true;
}


// The PNG decoder grows its buffer to the length a data chunk declares before it reads the
// chunk, so a tiny file declaring a huge chunk makes it allocate gigabytes. Every chunk up to
// the end marker must fit in the file (as the decoder would find out only afterwards).
bool PngChunksFit(const unsigned char* bytes, std::size_t size) {
    std::size_t pos = 8;  // after the signature
    while (pos + 8 <= size) {
        const std::uint32_t length = (std::uint32_t{bytes[pos]} << 24) | (std::uint32_t{bytes[pos + 1]} << 16) |
                                     (std::uint32_t{bytes[pos + 2]} << 8) | bytes[pos + 3];
        if (length > size - pos - 8) return false;
        if (bytes[pos + 4] == 'I' && bytes[pos + 5] == 'E' && bytes[pos + 6] == 'N' && bytes[pos + 7] == 'D') break;
        pos += 12 + static_cast<std::size_t>(length);  // length, type, data, checksum
    }
    return true;
}

}  // namespace

bool ImageCodec::IsPng(const std::uint8_t* bytes, std::size_t size) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return size >= 8 && std::memcmp(bytes, kSignature, 8) == 0;
}

bool ImageCodec::IsJpeg(const std::uint8_t* bytes, std::size_t size) {
    return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::optional<ui::Texture> ImageCodec::Decode(const std::uint8_t* bytes, std::size_t size,
                                          std::string* error) {
    if (!bytes || size == 0) {
        SetError(error, "no image data");
        return std::nullopt;
    }
    if (!IsPng(bytes, size) && !IsJpeg(bytes, size)) {
        SetError(error, "not a PNG or JPEG picture");
        return std::nullopt;
    }
    if (size > static_cast<std::size_t>(INT_MAX)) {
        SetError(error, "picture file too large");
        return std::nullopt;
    }
    if (IsJpeg(bytes, size) && !HuffmanTablesFit(bytes, size)) {
        SetError(error, "unreadable picture: a Huffman table is too large");
        return std::nullopt;
    }
    if (IsPng(bytes, size) && !PngChunksFit(bytes, size)) {
        SetError(error, "unreadable picture: a chunk is longer than the file");
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    const int length = static_cast<int>(size);
    if (!stbi_info_from_memory(bytes, length, &w, &h, &channels)) {
        SetError(error, std::string("unreadable picture: ") + stbi_failure_reason());
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > kMaxPixels) {
        SetError(error, "picture too large: " + std::to_string(w) + " x " + std::to_string(h));
        return std::nullopt;
    }
    unsigned char* pixels = stbi_load_from_memory(bytes, length, &w, &h, &channels, 4);
    if (!pixels) {
        SetError(error, std::string("unreadable picture: ") + stbi_failure_reason());
        return std::nullopt;
    }
    ui::Texture texture(w, h);
    std::uint32_t* out = texture.pixels().data();
    const std::size_t count = static_cast<std::size_t>(w) * h;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = pixels + i * 4;
        out[i] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    stbi_image_free(pixels);
    return texture;
}

std::optional<ui::Texture> ImageCodec::Decode(const std::vector<std::uint8_t>& bytes, std::string* error) {
    return Decode(bytes.data(), bytes.size(), error);
}

std::optional<ui::Texture> ImageCodec::LoadFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open " + path);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes, error);
}

std::vector<std::uint8_t> ImageCodec::EncodePng(const ui::Texture& texture) {
    std::vector<std::uint8_t> out;
    if (texture.empty()) return out;
    const std::size_t count = static_cast<std::size_t>(texture.width()) * texture.height();
    if (texture.pixels().size() < count) return out;
    std::vector<std::uint8_t> rgba(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t v = texture.pixels()[i];
        rgba[i * 4 + 0] = static_cast<std::uint8_t>(v >> 16);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(v >> 8);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(v);
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(v >> 24);
    }
    stbi_write_png_to_func(AppendBytes, &out, texture.width(), texture.height(), 4, rgba.data(),
                           texture.width() * 4);
    return out;
}

bool ImageCodec::SavePng(const ui::Texture& texture, const std::string& path, std::string* error) {
    std::vector<std::uint8_t> bytes = EncodePng(texture);
    if (bytes.empty()) {
        SetError(error, "nothing to write");
        return false;
    }
    return WriteFile(bytes, path, error);
}

bool ImageCodec::WriteFile(const std::vector<std::uint8_t>& bytes, const std::string& path,
                           std::string* error) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            SetError(error, "cannot write " + path);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        SetError(error, "cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace render
