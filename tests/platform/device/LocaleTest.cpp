/*
 * Pins down how locale texts become a language and region pair. Parse drops an encoding or
 * modifier suffix and evens out the case of the region; a text with no usable language falls back
 * to "en" without a region.
 */
#include "platform/device/Locale.h"

#include <gtest/gtest.h>

namespace {

TEST(LocaleTest, EnvironmentTextsBecomeLanguageAndRegion) {
    struct Case {
        const char* text;
        const char* language;
        const char* region;
    } cases[] = {
        {"da_DK.UTF-8", "da", "DK"}, {"de_DE@euro", "de", "DE"}, {"nb_NO", "nb", "NO"},
        {"sv-se", "sv", "SE"},       {"nl", "nl", ""},           {"C", "en", ""},
        {"POSIX", "en", ""},         {"C.UTF-8", "en", ""},      {"", "en", ""},
        {"en_123", "en", ""},        {"../x", "en", ""},
    };
    for (const auto& c : cases) {
        const auto locale = device::Locale::Parse(c.text);
        EXPECT_EQ(locale.language, c.language) << c.text;
        EXPECT_EQ(locale.region, c.region) << c.text;
    }
}

TEST(LocaleTest, LcAllWinsOverLang) {
    ::setenv("LC_ALL", "de_AT.UTF-8", 1);
    ::setenv("LANG", "da_DK.UTF-8", 1);
    // Both variables are set at this point, so de and AT can only have come from LC_ALL.
    const auto locale = device::Locale::Current();
    ::unsetenv("LC_ALL");
    EXPECT_EQ(locale.language, "de");
    EXPECT_EQ(locale.region, "AT");
}

}  // namespace
