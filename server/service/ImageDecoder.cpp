#include "server/service/ImageDecoder.h"

#include <climits>
#include <cstdlib>
#include <cstdint>

// Only this file sees the decoder; its functions stay private to it.
#define STB_IMAGE_STATIC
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
#define STBI_FAILURE_USERMSG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace server {

namespace {

// The JPEG decoder writes a Huffman table's symbols into room for 256 of them without checking
// the count the table declares, so a table declaring more overruns the decoder's memory. Every
// place where a table segment could begin (the bytes FF C4, wherever they stand) is read the way
// the decoder reads it (zeros past the end), and a count above 256 refuses the picture. The
// client's picture decoder (platform/render) makes the same check.
bool HuffmanTablesFit(const unsigned char* bytes, std::size_t size) {
    for (std::size_t at = 0; at + 1 < size; ++at) {
        if (bytes[at] != 0xFF || bytes[at + 1] != 0xC4) continue;
        std::size_t pos = at + 2;
        if (pos + 2 > size) return true;
        long left = ((long{bytes[pos]} << 8) | bytes[pos + 1]) - 2;
        pos += 2;
        while (left > 0 && pos < size) {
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
// the end marker must fit in the file (as the decoder would find out only afterwards). The client's decoder makes the same check.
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

bool ImageDecoder::Decodes(const std::string& bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    if (!HuffmanTablesFit(data, bytes.size())) return false;
    if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && !PngChunksFit(data, bytes.size()))
        return false;
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, size, &width, &height, &channels)) return false;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    stbi_uc* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 0);
    if (pixels == nullptr) return false;
    stbi_image_free(pixels);
    return true;
}

}  // namespace server
