#include "server/service/ImageDecoder.h"

#include <gtest/gtest.h>

#include "tests/server/support/Pictures.h"

namespace server {
namespace {

// A Huffman table that declares more than 256 symbols would make the JPEG decoder write past its
// table; such an upload is refused, also when the file ends inside the table.
TEST(ImageDecoderTest, RefusesAJpegWhoseHuffmanTableIsTooLarge) {
    const std::string jpeg = testing::JpegBytes();
    ASSERT_TRUE(ImageDecoder::Decodes(jpeg));
    const std::size_t table = jpeg.find("\xFF\xC4");
    ASSERT_NE(table, std::string::npos);
    ASSERT_LT(table + 21, jpeg.size());
    // The counts of the first table's code lengths start 5 bytes into the segment.
    std::string whole = jpeg;
    whole[table + 5] = whole[table + 6] = '\xFF';  // 510 symbols
    std::string cut = jpeg.substr(0, table + 9);
    cut[table + 5] = cut[table + 6] = cut[table + 7] = cut[table + 8] = '\x50';  // 320, then the end
    EXPECT_FALSE(ImageDecoder::Decodes(whole));
    EXPECT_FALSE(ImageDecoder::Decodes(cut));
}

// A data chunk declaring far more bytes than the file holds would make the decoder allocate that
// much before finding out; such an upload is refused.
TEST(ImageDecoderTest, RefusesAPngWhoseChunkIsLongerThanTheFile) {
    std::string png = testing::PngBytes();
    ASSERT_TRUE(ImageDecoder::Decodes(png));
    const std::size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    png[idat - 4] = '\x7F', png[idat - 3] = png[idat - 2] = png[idat - 1] = '\xFF';
    EXPECT_FALSE(ImageDecoder::Decodes(png));
}

}  // namespace
}  // namespace server
