/*
 * Checks percent-decoding, the encoding of path segments and form parsing on plain strings, with
 * no service running. A broken escape makes Decode and ParseForm return no value instead of a
 * partial one, and what EncodeSegment writes must decode to the same name.
 */
#include "server/service/UrlCodec.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(UrlCodecTest, DecodesEscapesAndRefusesBrokenOnes) {
    // plus selects whether + means a space, as in forms, or stands for itself. Empty input gives
    // an empty string, which differs from no value.
    struct Case {
        const char* in;
        bool plus;
        std::optional<std::string> out;
    } cases[] = {
        {"a%20b", false, "a b"}, {"a+b", true, "a b"},    {"a+b", false, "a+b"},
        {"%2e%2E", false, ".."}, {"%", false, std::nullopt}, {"%4", false, std::nullopt},
        {"%zz", false, std::nullopt}, {"", false, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlCodec::Decode(c.in, c.plus), c.out) << c.in;
}

TEST(UrlCodecTest, EncodedNamesAreOneSegmentAndNeverDotSegments) {
    EXPECT_EQ(UrlCodec::EncodeSegment("../x"), "%2E%2E%2Fx");
    EXPECT_EQ(UrlCodec::EncodeSegment("a/b"), "a%2Fb");
    EXPECT_EQ(UrlCodec::EncodeSegment("Ann-B_c~"), "Ann-B_c~");
    // Dots are escaped although URLs allow them, because a segment of .. would be resolved as the
    // parent folder.
    for (std::string name : {"..", ".", "a/b", "x y", "é"}) {
        std::string encoded = UrlCodec::EncodeSegment(name);
        EXPECT_EQ(encoded.find('/'), std::string::npos);
        EXPECT_EQ(encoded.find('.'), std::string::npos);
        EXPECT_EQ(UrlCodec::Decode(encoded), name);
    }
}

TEST(UrlCodecTest, ParsesFormsAndRefusesBrokenEscapes) {
    auto form = UrlCodec::ParseForm("token=ab&password=a+b%21&empty=&flag");
    ASSERT_TRUE(form);
    EXPECT_EQ((*form)["token"], "ab");
    EXPECT_EQ((*form)["password"], "a b!");
    EXPECT_EQ((*form)["empty"], "");
    // A name without = is kept, so its presence can be tested.
    EXPECT_EQ(form->count("flag"), 1u);
    EXPECT_FALSE(UrlCodec::ParseForm("a=%G1"));
}

}  // namespace
}  // namespace server
