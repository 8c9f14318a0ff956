#include "core/EmailCheck.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(EmailCheck, AcceptsAddresses) {
    const char* valid[] = {
        "john.doe@example.com",
        "o'brien@mail.example.co.uk",
        "a+b@x.io",
        "first-last@sub-domain.example.org",
        "under_score@x.io",
        "a@b.c",
        "123@456.78",
        "jürgen@bücher.de",
        "пользователь@пример.рф",
        "用户@例子.中国",
        "δοκιμή@παράδειγμα.δοκιμή",
        "e\u0301mile@x.com",      // combining acute: a non-spacing mark
        "a\u203Fb@x.com",         // undertie: connecting punctuation
        "x@١٢٣.٤٥",               // Arabic-Indic digits
    };
    for (const char* email : valid) {
        EXPECT_TRUE(EmailIsValid(email)) << email;
    }
}

TEST(EmailCheck, RefusesEverythingElse) {
    const char* invalid[] = {
        "",
        "plain",
        "a@b",                 // domain without a dot
        " a@b.com",
        "a@b.com ",
        "a@b.com\n",
        "a@b..com",
        "a..b@c.com",
        ".a@b.com",
        "a@b.com.",
        "a@.com",
        "@b.com",
        "a@",
        "a@b.com and more",
        "a@b.com,c@d.com",
        "a b@c.com",
        "a'@b.com",
        "a@b.c-",
        "a@b'c.com",
        "\xF0\x9F\x98\x80@b.com",  // an emoji is no letter
        "a\xff@b.com",            // not UTF-8
        "a\u200Cb@x.com",         // zero-width non-joiner
        "\u0915\u093E@x.in",      // a spacing mark is no word character
        "\u216B@x.com",           // a letter-like Roman numeral
        "x\xC2\xB2@y.com",        // superscript two
    };
    for (const char* email : invalid) {
        EXPECT_FALSE(EmailIsValid(email)) << email;
    }
}

TEST(EmailCheck, LongTextsAreJudgedWhole) {
    const std::string word(5000, 'a');
    EXPECT_TRUE(EmailIsValid(word + "@" + word + ".com"));
    EXPECT_FALSE(EmailIsValid(word + "@" + word));
    EXPECT_FALSE(EmailIsValid(word));
}

TEST(EmailCheck, EmbeddedNulIsNotIgnored) {
    EXPECT_FALSE(EmailIsValid(std::string_view("a@b.com\0x", 9)));
}

}  // namespace
}  // namespace core
