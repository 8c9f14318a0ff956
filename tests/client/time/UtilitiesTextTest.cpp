/*
 * Checks the helpers that change the case of UTF-8 text: title case, upper case and the initial of
 * a name. They work on whole characters and not on bytes, so a result may be longer than its
 * input.
 */
#include "client/time/Utilities.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
struct CaseCase {
    const char* name;
    const char* value;
    const char* title;
};

class CapitalizeFirstLetter : public ::testing::TestWithParam<CaseCase> {};

TEST_P(CapitalizeFirstLetter, GivesTitleCaseSplitAtBlanks) {
    EXPECT_EQ(Utilities::CapitalizeFirstLetter(GetParam().value), GetParam().title);
}

// Only a blank starts a new word; after a hyphen or a line break the letter stays small. Blanks
// are kept as they are, also at either end.
INSTANTIATE_TEST_SUITE_P(
    Cases, CapitalizeFirstLetter,
    ::testing::Values(CaseCase{"MixedCaseWithTwoBlanks", "tHE best  game", "The Best  Game"},
                      CaseCase{"LeadingBlank", " hello world", " Hello World"},
                      CaseCase{"Empty", "", ""},
                      CaseCase{"HyphenStartsNoWord", "well-known SET", "Well-known Set"},
                      CaseCase{"LineBreakStartsNoWord", "one\ntwo three", "One\ntwo Three"},
                      CaseCase{"DigitFirst", "3 IN A ROW", "3 In A Row"},
                      CaseCase{"NonAsciiLetters", "ærlig ØL på ÅEN", "Ærlig Øl På Åen"},
                      CaseCase{"GermanSharpS", "GROSSE straße", "Grosse Straße"},
                      CaseCase{"TrailingBlank", "top 100 ", "Top 100 "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToUpper, UsesTheFullUnicodeMapping) {
    EXPECT_EQ(Utilities::ToUpper("Wird geladen…"), "WIRD GELADEN…");
    EXPECT_EQ(Utilities::ToUpper("Straße"), "STRASSE");
    EXPECT_EQ(Utilities::ToUpper("venter på dig"), "VENTER PÅ DIG");
    EXPECT_EQ(Utilities::ToUpper(""), "");
}

TEST(Initial, IsTheWholeFirstCharacterInUpperCase) {
    // The fourth name starts with a four-byte character that has to come back whole.
    const std::pair<const char*, const char*> cases[] = {
        {"olga", "O"}, {"ølse", "Ø"}, {"Åse", "Å"}, {"\xF0\x9D\x92\x9Cmma", "\xF0\x9D\x92\x9C"}, {"", ""}};
    for (const auto& [name, initial] : cases) EXPECT_EQ(Utilities::Initial(name), initial) << name;
}

}  // namespace
