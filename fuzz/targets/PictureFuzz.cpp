// The picture decoder (PNG and JPEG from downloaded or picked files).
//
// Properties: bytes are decoded or refused with a reason; a decoded picture has the size it
// claims, within the limit; written as PNG it reads back pixel for pixel.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/render/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto texture = render::ImageCodec::Decode(data, size, &error);
    if (!texture) {
        fuzz::Check(!error.empty(), "a refused picture says why");
        return 0;
    }
    const std::int64_t pixels = static_cast<std::int64_t>(texture->width()) * texture->height();
    fuzz::Check(texture->width() > 0 && texture->height() > 0 && pixels <= render::ImageCodec::kMaxPixels,
                "a decoded picture has a size within the limit");
    fuzz::Check(static_cast<std::int64_t>(texture->pixels().size()) == pixels, "a decoded picture has every pixel");
    const auto png = render::ImageCodec::EncodePng(*texture);
    auto again = render::ImageCodec::Decode(png, &error);
    fuzz::Check(again.has_value(), "a written picture reads back", error);
    fuzz::Check(again->width() == texture->width() && again->height() == texture->height() &&
                    again->pixels() == texture->pixels(),
                "a written picture reads back pixel for pixel");
    return 0;
}
