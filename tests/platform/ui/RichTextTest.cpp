/*
 * Tests the markup parser, which splits text into runs that carry bold, italic and an optional
 * colour, and the hex colour reader that shares its colour type. Styles nest, and a closing tag
 * brings back what applied outside it. Text that is no valid tag is kept as written.
 */
#include "platform/ui/Color.h"
#include "platform/ui/RichText.h"

#include <gtest/gtest.h>

namespace {

using ui::RichText;
using ui::TextRun;

TEST(RichText, TagsBecomeStyledRuns) {
    const auto runs = RichText::Parse("a<b>bold<i>both</i></b>\n<color=#FF0000>red</color>");
    const ui::Color red{1, 0, 0, 1};
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0], (TextRun{"a", false, false, std::nullopt}));
    // Bold carries on into the next run, because the inner tag adds italic to the style already
    // open.
    EXPECT_EQ(runs[1], (TextRun{"bold", true, false, std::nullopt}));
    EXPECT_EQ(runs[2], (TextRun{"both", true, true, std::nullopt}));
    EXPECT_EQ(runs[3], (TextRun{"\n", false, false, std::nullopt}));
    EXPECT_EQ(runs[4], (TextRun{"red", false, false, red}));
}

TEST(RichText, NestedColoursRestoreTheOuterOne) {
    const auto runs = RichText::Parse("<color=#00FF00>g<color=#0000FF>b</color>g</color>");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].color, (ui::Color{0, 1, 0, 1}));
    EXPECT_EQ(runs[1].color, (ui::Color{0, 0, 1, 1}));
    EXPECT_EQ(runs[2].color, (ui::Color{0, 1, 0, 1}));
}

TEST(RichText, UnknownOrMalformedTagsStayLiteral) {
    struct Case {
        const char* markup;
        const char* plain;
    };
    // An opening tag that is never closed still counts and is removed, while a closing tag with
    // nothing open is shown as text.
    const Case cases[] = {
        {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
        {"<u>x</u>", "<u>x</u>"},
        {"<color=red>x</color>", "<color=red>x</color>"},
        {"<color=#12345>x", "<color=#12345>x"},
        {"</b>x", "</b>x"},
        {"<b>open to the end", "open to the end"},
        {"<b", "<b"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RichText::PlainText(c.markup), c.plain) << c.markup;
}

TEST(Color, HexParsing) {
    EXPECT_EQ(ui::Color::FromHex("#FF8000"), (ui::Color{1, 128.0f / 255, 0, 1}));
    // The leading # may be left out and a fourth pair gives alpha: hex 80 is 128, so 128 / 255.
    EXPECT_EQ(ui::Color::FromHex("00000080")->a, 128.0f / 255);
    EXPECT_FALSE(ui::Color::FromHex("#GG0000"));
    EXPECT_FALSE(ui::Color::FromHex("#FFF"));
}

}  // namespace
