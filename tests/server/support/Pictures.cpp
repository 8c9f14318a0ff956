/*
 * Builds small valid images in memory by encoding a computed pixel pattern with stb, so tests need
 * no picture files.
 */
#include "tests/server/support/Pictures.h"

#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace server::testing {
namespace {

// Appends because the encoder may deliver its output in several pieces.
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::vector<unsigned char> Pixels(int variant, int side) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(side * side * 3));
    // The cast keeps the value modulo 256: for variant 1, byte 0 is 101 and byte 5 is 286 - 256 =
    // 30.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 37 + variant * 101);
    return pixels;
}

}  // namespace

std::string PngBytes(int variant) {
    auto pixels = Pixels(variant, 4);
    std::string out;
    // The last argument is the row stride, 4 pixels of 3 bytes.
    stbi_write_png_to_func(Append, &out, 4, 4, 3, pixels.data(), 4 * 3);
    return out;
}

std::string JpegBytes() {
    auto pixels = Pixels(0, 8);
    std::string out;
    stbi_write_jpg_to_func(Append, &out, 8, 8, 3, pixels.data(), 90);
    return out;
}

}  // namespace server::testing
