/*
 * Puts pictures through ImageCodec in both directions and feeds it damaged files. Good input is
 * made on the spot, PNG by the codec's own encoder and JPEG by stb's writer, which delivers its
 * output through Append. The damaged cases start from such a good file and change or cut a few
 * bytes at known offsets, so each refusal can be traced to that change. Decode reports failure by
 * an empty result plus a reason in the error string.
 */
#include "platform/render/ImageCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stb/stb_image_write.h>

namespace render {
namespace {

// Matches stb's write callback. The writer may deliver a file in several pieces, so each is added
// at the end of the vector that arrives as context.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixelIncludingAlpha) {
    ui::Texture texture(3, 2);
    // Values are ARGB. 0x010203FF has alpha 1 beside a full blue, which would not survive being
    // stored premultiplied; the round trip must return it exactly.
    const std::uint32_t pixels[] = {0xFFFF0000u, 0x8000FF00u, 0x010203FFu, 0x00000000u, 0xFF123456u, 0x40FFFFFFu};
    for (int i = 0; i < 6; ++i) texture.SetPixel(i % 3, i / 3, pixels[i]);
    const std::vector<std::uint8_t> png = ImageCodec::EncodePng(texture);
    ASSERT_TRUE(ImageCodec::IsPng(png.data(), png.size()));
    auto back = ImageCodec::Decode(png);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->width(), 3);
    ASSERT_EQ(back->height(), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back->GetPixel(i % 3, i / 3), pixels[i]) << "pixel " << i;
}

TEST(ImageCodec, DecodesJpeg) {
    std::vector<std::uint8_t> rgb(16 * 16 * 3);
    // One flat colour over the whole picture keeps the JPEG loss small, so a tolerance of 6 per
    // channel is enough below.
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 200;
        rgb[i + 1] = 40;
        rgb[i + 2] = 40;
    }
    std::vector<std::uint8_t> jpeg;
    ASSERT_TRUE(stbi_write_jpg_to_func(Append, &jpeg, 16, 16, 3, rgb.data(), 95));
    auto decoded = ImageCodec::Decode(jpeg);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width(), 16);
    const std::uint32_t p = decoded->GetPixel(8, 8);
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 200, 6);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 40, 6);
}

TEST(ImageCodec, RefusesBadInputWithAReason) {
    ui::Texture one(1, 1, 0xFF000000u);
    std::vector<std::uint8_t> png = ImageCodec::EncodePng(one);
    // Twenty bytes are the 8-byte signature, the header chunk's length and type, and its width:
    // the file stops before the height.
    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + 20);
    std::vector<std::uint8_t> huge = png;
    // IHDR width (bytes 16..19) set to 100000.
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    for (const auto& bytes : {std::vector<std::uint8_t>{}, text, truncated, huge}) {
        std::string error;
        EXPECT_FALSE(ImageCodec::Decode(bytes, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

// A Huffman table that declares more than 256 symbols would make the decoder write past its
// table; the picture is refused instead, also when the file ends inside the table (the decoder
// reads zeros there).
TEST(ImageCodec, RefusesAJpegWhoseHuffmanTableIsTooLarge) {
    std::vector<std::uint8_t> rgb(8 * 8 * 3, 120);
    std::vector<std::uint8_t> jpeg;
    ASSERT_TRUE(stbi_write_jpg_to_func(Append, &jpeg, 8, 8, 3, rgb.data(), 90));
    ASSERT_TRUE(ImageCodec::Decode(jpeg).has_value());
    // Becomes the offset of the first FF C4 marker, which opens a Huffman table segment.
    std::size_t table = 0;
    while (table + 1 < jpeg.size() && !(jpeg[table] == 0xFF && jpeg[table + 1] == 0xC4)) ++table;
    // Two marker bytes, two length bytes, one table id and sixteen counts make 21 bytes, so the
    // first symbol sits at table + 21.
    ASSERT_LT(table + 21, jpeg.size()) << "no Huffman table written";
    // The counts of the first table's code lengths start 5 bytes into the segment.
    std::vector<std::uint8_t> whole = jpeg;
    whole[table + 5] = whole[table + 6] = 0xFF;  // 510 symbols
    // Keeps 9 bytes from the marker on: the file ends after the fourth count, and those four are
    // set to 80 each, 4 x 80 = 320.
    std::vector<std::uint8_t> cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(table) + 9);
    cut[table + 5] = cut[table + 6] = cut[table + 7] = cut[table + 8] = 0x50;  // 320 symbols, then the end
    for (const auto& bytes : {whole, cut}) {
        std::string error;
        EXPECT_FALSE(ImageCodec::Decode(bytes, &error).has_value());
        // Asking for the word in the reason shows that the table was refused, and not some other
        // damage.
        EXPECT_NE(error.find("Huffman"), std::string::npos) << error;
    }
}

// A data chunk declaring far more bytes than the file holds would make the decoder allocate
// that much first; the picture is refused instead.
TEST(ImageCodec, RefusesAPngWhoseChunkIsLongerThanTheFile) {
    std::vector<std::uint8_t> png = ImageCodec::EncodePng(ui::Texture(2, 2, 0xFF102030u));
    ASSERT_TRUE(ImageCodec::Decode(png).has_value());
    const std::string text(png.begin(), png.end());
    const std::size_t idat = text.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // A chunk's length is the four big-endian bytes before its type. This makes it 0x7FFFFFFF, the
    // largest length PNG permits, in a file of a few dozen bytes.
    png[idat - 4] = 0x7F, png[idat - 3] = png[idat - 2] = png[idat - 1] = 0xFF;
    std::string error;
    EXPECT_FALSE(ImageCodec::Decode(png, &error).has_value());
    EXPECT_NE(error.find("chunk"), std::string::npos) << error;
}

TEST(ImageCodec, SavePngWritesAFileAndRefusesAnEmptyTexture) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("qb_codec_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "shot.png").string();
    std::string error;
    EXPECT_FALSE(ImageCodec::SavePng(ui::Texture(), path, &error));
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(ImageCodec::SavePng(ui::Texture(4, 4, 0xFF00FF00u), path, &error)) << error;
    auto loaded = ImageCodec::LoadFile(path);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->GetPixel(3, 3), 0xFF00FF00u);
    // The parent folder does not exist, and saving is expected to fail instead of creating it.
    EXPECT_FALSE(ImageCodec::SavePng(ui::Texture(4, 4), (dir / "missing" / "x.png").string(), &error));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace render
