/*
 * Feeds small JSON texts to the language file parser and checks the resulting key and text table
 * or the error message. One parameterised suite runs the markup replacement first and reads a
 * single text back through Load. The plain tests cover escapes, an empty object, a byte order mark
 * and repeated keys. A last parameterised suite passes malformed input and looks for a fragment of
 * the message that names the place or the cause.
 */
#include "client/text/LanguageFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts the value unescaped into a one-key object, so a quote or backslash in it would be read as
// JSON. Tokens are replaced before parsing. A refused file is recorded as a failure and returns
// "<error>", so no missing file is dereferenced.
std::string Load(const std::string& value) {
    auto result = text::ParseLanguageFile(text::ApplyMarkupTokens("{\"k\": \"" + value + "\"}"));
    EXPECT_TRUE(result) << result.error.message;
    return result ? result.file->texts.at("k") : std::string("<error>");
}

struct TokenCase {
    const char* name;
    const char* inFile;
    const char* loaded;
};

class MarkupTokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(MarkupTokens, BecomeTagsWithTheirBlank) { EXPECT_EQ(Load(GetParam().inFile), GetParam().loaded); }

// A start token takes the blank after it, an end token the blank before it, and a break the blank
// after it. In the first case the blank between the end token and the break belongs to neither, so
// it stays in front of the line feed: "</b> \nnow".
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupTokens,
    ::testing::Values(
        TokenCase{"BoldAroundAWord", "Tap §_BOLDSTART_§ Play §_BOLDEND_§ §_BREAK_§ now", "Tap <b>Play</b> \nnow"},
        TokenCase{"Italic", "an §_ITALICSTART_§ aside §_ITALICEND_§ here", "an <i>aside</i> here"},
        TokenCase{"ColourEnd", "<color=#FF0000>red §_COLEND_§ text", "<color=#FF0000>red</color> text"},
        TokenCase{"BreakTakesOnlyTheBlankAfter", "one. §_BREAK_§ two", "one. \ntwo"},
        TokenCase{"BreakRightAfterText", "one.§_BREAK_§ two", "one.\ntwo"},
        TokenCase{"StartWithoutItsBlankStays", "§_BOLDSTART_§Play", "§_BOLDSTART_§Play"},
        TokenCase{"EndWithoutItsBlankStays", "Play§_BOLDEND_§", "Play§_BOLDEND_§"},
        TokenCase{"BreakWithoutItsBlankStays", "end§_BREAK_§", "end§_BREAK_§"},
        TokenCase{"PlaceholdersStay", "§_USERNAME_§ won §_POINTS_§", "§_USERNAME_§ won §_POINTS_§"},
        TokenCase{"EveryOccurrence", "§_BOLDSTART_§ a §_BOLDEND_§ §_BOLDSTART_§ b §_BOLDEND_§", "<b>a</b> <b>b</b>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Standard JSON forbids raw control characters inside strings, but this parser must keep them as
// they are. Hex digits count in either case, and a surrogate pair becomes one character: d83d and
// de00 give 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
TEST(LanguageFile, RawLineFeedsAndEscapesInsideTexts) {
    auto result = text::ParseLanguageFile("{\n  \"raw\": \"line one\nline two\",\n  \"escaped\": \"a\\nb \\\"q\\\" \\\\ \\/ \\u00e6\\u00F8 \\ud83d\\ude00\",\n  \"tab\": \"a\tb\"\n}\n");
    ASSERT_TRUE(result) << result.error.message;
    const auto& t = result.file->texts;
    EXPECT_EQ(t.at("raw"), "line one\nline two");
    EXPECT_EQ(t.at("escaped"), "a\nb \"q\" \\ / æø 😀");
    EXPECT_EQ(t.at("tab"), "a\tb");
}

TEST(LanguageFile, EmptyObjectAndByteOrderMark) {
    auto empty = text::ParseLanguageFile(" {} ");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty.file->texts.empty());
    auto bom = text::ParseLanguageFile("\xEF\xBB\xBF{\"ok\": \"OK\"}");
    ASSERT_TRUE(bom) << bom.error.message;
    EXPECT_EQ(bom.file->texts.at("ok"), "OK");
}

TEST(LanguageFile, DuplicateKeysKeepTheLastTextAndAreReported) {
    auto result = text::ParseLanguageFile("{\"a\": \"1\", \"b\": \"2\", \"a\": \"3\"}");
    ASSERT_TRUE(result);
    EXPECT_EQ(result.file->texts.at("a"), "3");
    // The text comes from the last occurrence, while the repeated key is reported once. "b" occurs
    // once and stays out of the list.
    EXPECT_EQ(result.file->duplicateKeys, std::vector<std::string>{"a"});
}

struct BadFile {
    const char* name;
    const char* text;
    const char* where;  // part of the message
};

class BadLanguageFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadLanguageFile, IsRefusedWithItsPlace) {
    auto result = text::ParseLanguageFile(GetParam().text);
    ASSERT_FALSE(result);
    // Only a fragment is compared, so the rest of the wording may change without breaking the
    // case.
    EXPECT_NE(result.error.message.find(GetParam().where), std::string::npos) << result.error.message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadLanguageFile,
    ::testing::Values(BadFile{"Empty", "", "line 1, column 1"},
                      BadFile{"Array", "[\"a\"]", "one JSON object"},
                      BadFile{"NumberValue", "{\"a\": 5}", "must be a string"},
                      BadFile{"NestedObject", "{\"a\": {}}", "must be a string"},
                      BadFile{"UnquotedKey", "{a: \"b\"}", "text key"},
                      BadFile{"MissingColon", "{\"a\" \"b\"}", "':'"},
                      BadFile{"TrailingComma", "{\"a\": \"b\",}", "text key"},
                      BadFile{"NeverClosed", "{\"a\": \"b}", "never closed"},
                      BadFile{"NoClosingBrace", "{\"a\": \"b\"", "',' or '}'"},
                      BadFile{"SecondLine", "{\n\"a\": 1}", "line 2, column 6"},
                      BadFile{"UnknownEscape", "{\"a\": \"\\q\"}", "unknown escape"},
                      BadFile{"ShortUnicodeEscape", "{\"a\": \"\\u12\"}", "hex digits"},
                      BadFile{"LoneSurrogate", "{\"a\": \"\\ude00\"}", "surrogate"},
                      BadFile{"SomethingAfter", "{} {}", "nothing after"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
