/*
 * Drives the language manager against the fixture's files and reads the results from its static
 * text tables. The tests follow a language change from the requested code to the loaded file, the
 * delayed start of the sign-in and the refresh of the main view. They also cover what remains when
 * a load fails or the manager is destroyed. Separate tests at the end check locale parsing, the
 * table type and the filling of placeholders.
 */
#include "LanguageFixture.h"

#include "client/text/TextTemplates.h"

#include <cctype>
#include <map>

namespace {

using Texts = LanguageTest;

// currLang keeps the code that was asked for, while file names the table really loaded. With "sv"
// the two differ, so code that needs the language of the shown texts can't go by currLang alone.
TEST_F(Texts, AnUnsupportedCodeLoadsEnglishAndStaysCurrent) {
    LanguageManager manager;
    manager.ChangeLanguage("sv");
    EXPECT_EQ(manager.currLang, "sv");
    EXPECT_EQ(manager.file, "Lang/en");
    EXPECT_EQ(LanguageManager::TEXT["hello"], "Hello §_USERNAME_§");
    manager.ChangeLanguage("da");
    EXPECT_EQ(manager.file, "Lang/da");
    EXPECT_EQ(LanguageManager::TEXT["hello"], "Hej §_USERNAME_§");
    EXPECT_EQ(LanguageManager::TEXT.size(), 3u) << "the old table is replaced whole";
}

TEST_F(Texts, TokensAreReplacedWhenTheFileLoads) {
    LanguageManager manager;
    manager.ChangeLanguage("en");
    EXPECT_EQ(LanguageManager::TEXT["tap"], "Tap <b>Play</b> \nnow");
}

// A failed load still moves currLang to "de", but file and table both stay Danish, so the texts
// remain usable. A missing file behaves the same way.
TEST_F(Texts, AFileThatDoesNotParseKeepsThePreviousTable) {
    LanguageManager manager;
    manager.ChangeLanguage("da");
    manager.ChangeLanguage("de");
    EXPECT_EQ(manager.currLang, "de");
    EXPECT_EQ(manager.file, "Lang/da");
    EXPECT_EQ(LanguageManager::TEXT["hello"], "Hej §_USERNAME_§");
    std::filesystem::remove(dir / "Lang" / "nl.json");
    manager.ChangeLanguage("nl");  // supported but missing
    EXPECT_EQ(LanguageManager::TEXT["hello"], "Hej §_USERNAME_§");
}

// Unlike std::map, reading an absent key with [] inserts nothing and at() doesn't throw. The size
// of 3 at the end shows that the lookups left the table alone.
TEST_F(Texts, AMissingKeyReadsAsItselfAndIsNotAdded) {
    LanguageManager manager;
    manager.ChangeLanguage("en");
    EXPECT_EQ(LanguageManager::TEXT["no_such_key"], "no_such_key");
    EXPECT_EQ(LanguageManager::TEXT.at("no_such_key"), "no_such_key");
    EXPECT_FALSE(LanguageManager::TEXT.contains("no_such_key"));
    EXPECT_EQ(LanguageManager::TEXT.size(), 3u);
}

TEST_F(Texts, TheFirstLoadSwitchesTheSignInOnAfterAFifthOfASecond) {
    ui::UIObject* authenticator = ui::UIObject::Create("BCAuthenticator");
    authenticator->SetActive(false);
    LanguageManager manager;
    manager.bcAuthenticator = authenticator;
    int refreshes = 0;
    manager.refreshMainView = [&] { ++refreshes; };
    ASSERT_TRUE(manager.initialLoad);
    manager.ChangeLanguage("en");
    EXPECT_FALSE(manager.initialLoad);
    EXPECT_FALSE(LanguageManager::TEXT.empty()) << "the sign-in screens find their texts";
    // The two steps bracket the delay of 0.2 seconds: at 0.15 the object is still off, at 0.25 it
    // is on. The clock is virtual, so no real time passes.
    engine.Advance(0.15);
    EXPECT_FALSE(authenticator->activeSelf());
    engine.Advance(0.1);
    EXPECT_TRUE(authenticator->activeSelf());
    EXPECT_EQ(refreshes, 0) << "the first load refreshes no main view";

    // Switched off again by hand, so that a second start would be visible. A later change
    // refreshes the main view once instead.
    authenticator->SetActive(false);
    manager.ChangeLanguage("da");
    engine.Advance(1);
    EXPECT_FALSE(authenticator->activeSelf()) << "only the first load starts the sign-in";
    EXPECT_EQ(refreshes, 1);
}

TEST_F(Texts, TheOpponentTableChangesNeitherLanguageNorViews) {
    LanguageManager manager;
    manager.ChangeLanguage("en");
    int refreshes = 0;
    manager.refreshMainView = [&] { ++refreshes; };
    manager.ChangeOppLanguage("da");
    EXPECT_EQ(manager.currLang, "en");
    EXPECT_EQ(LanguageManager::TEXT["hello"], "Hello §_USERNAME_§");
    EXPECT_EQ(LanguageManager::OPPTEXT["hello"], "Hej §_USERNAME_§");
    // An unknown code falls back to English here too, replacing the Danish opponent table.
    manager.ChangeOppLanguage("xx");
    EXPECT_EQ(LanguageManager::OPPTEXT["hello"], "Hello §_USERNAME_§");
    EXPECT_EQ(refreshes, 0);
}

TEST_F(Texts, StartUpTakesTheDeviceLocaleOrTheTestLanguage) {
    {
        LanguageManager manager;
        manager.deviceLocale = [] { return DeviceLocale{"da", "DK"}; };
        manager.InstanciateLanguage();
        EXPECT_EQ(manager.currLang, "da");
        EXPECT_EQ(manager.currCountry, "DK");
        EXPECT_EQ(manager.langs, (std::vector<std::string>{"en", "da", "nl", "se", "no", "de"}));
        EXPECT_EQ(LanguageManager::TEXT["hello"], "Hej §_USERNAME_§");
    }
    // The tables are static, yet they must not outlive the manager: leaving the scope above has
    // emptied them, so the second half starts from nothing.
    EXPECT_TRUE(LanguageManager::TEXT.empty()) << "a fresh app starts without texts";
    LanguageManager manager;
    manager.deviceLocale = [] { return DeviceLocale{"da", "DK"}; };
    // In development the test language replaces the device's language only. The country still
    // comes from the locale, hence "en" together with "DK".
    manager.developmentEnvironment = true;
    manager.testLang = "en";
    manager.InstanciateLanguage();
    EXPECT_EQ(manager.currLang, "en");
    EXPECT_EQ(manager.currCountry, "DK");
    EXPECT_EQ(LanguageManager::TEXT["hello"], "Hello §_USERNAME_§");
}

// The manager goes out of scope before the delay has run. Its pending call must go with it,
// otherwise it would run after the manager's end and switch the object on.
TEST_F(Texts, ThePendingSignInIsDroppedWithTheManager) {
    ui::UIObject* authenticator = ui::UIObject::Create("BCAuthenticator");
    authenticator->SetActive(false);
    {
        LanguageManager manager;
        manager.bcAuthenticator = authenticator;
        manager.ChangeLanguage("en");
    }
    engine.Advance(1);
    EXPECT_FALSE(authenticator->activeSelf());
}

struct LocaleCase {
    const char* system;
    const char* language;
    const char* region;
};

class DeviceLocales : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(DeviceLocales, BecomeTheAppsCodes) {
    const DeviceLocale locale = LanguageManager::ParseLocale(GetParam().system);
    EXPECT_EQ(locale.language, GetParam().language);
    EXPECT_EQ(locale.region, GetParam().region);
}

// The encoding or modifier behind "." or "@" is dropped, and "-" separates as "_" does. So
// "sv_SE.UTF-8" becomes "se" and "SE", and "nl-be" becomes "nl" and "BE". A language without a
// file, such as "fr", passes unchanged, while "C", "POSIX" and an empty name mean English with no
// region.
INSTANTIATE_TEST_SUITE_P(Cases, DeviceLocales,
                         ::testing::Values(LocaleCase{"da_DK.UTF-8", "da", "DK"}, LocaleCase{"de_AT", "de", "AT"},
                                           LocaleCase{"sv_SE.UTF-8", "se", "SE"}, LocaleCase{"nb_NO.UTF-8", "no", "NO"},
                                           LocaleCase{"nn_NO", "no", "NO"}, LocaleCase{"nl-be", "nl", "BE"},
                                           LocaleCase{"fr_FR@euro", "fr", "FR"}, LocaleCase{"en", "en", ""},
                                           LocaleCase{"C", "en", ""}, LocaleCase{"POSIX", "en", ""},
                                           LocaleCase{"C.UTF-8", "en", ""}, LocaleCase{"", "en", ""}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so other characters are replaced and the index is added:
                             // "nl-be" becomes "Lnl_be_5". The cast is needed because isalnum is
                             // undefined for negative char values.
                             std::string name = std::string("L") + info.param.system;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name + "_" + std::to_string(info.index);
                         });

TEST(TextTables, FillLikeAMap) {
    TextTable table = {{"ok", "OK"}, {"back", "Back"}};
    EXPECT_EQ(table["back"], "Back");
    const std::map<std::string, std::string> texts{{"ok", "Okay"}};
    // Assigning a map replaces the whole table and merges nothing, so "back" is gone afterwards.
    table = texts;
    EXPECT_EQ(table.size(), 1u);
    const auto it = table.find("ok");
    ASSERT_NE(it, table.end());
    EXPECT_EQ(it->second, "Okay");
    EXPECT_EQ(table.count("back"), 0u);
}

TEST(TextTemplates, FillReplacesEveryOccurrenceOnce) {
    EXPECT_EQ(text::Fill("§_USERNAME_§ and §_USERNAME_§", text::kUserName, "Ann"), "Ann and Ann");
    // The inserted value is not searched again. A user name that looks like the placeholder
    // therefore stays as typed and can't make the replacement run on forever.
    EXPECT_EQ(text::Fill("§_USERNAME_§!", text::kUserName, "§_USERNAME_§"), "§_USERNAME_§!");
    EXPECT_EQ(text::Fill("no placeholder", text::kPoints, "5"), "no placeholder");
}

}  // namespace
