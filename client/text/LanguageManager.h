#pragma once
// The two text tables every shown text is looked up in: TEXT in the player's language and
// OPPTEXT in the opponent's (for the pushes the app sends to the opponent). Both are loaded
// from the language resources "Lang/<code>" (client/text/lang/<code>.json).

#include "client/time/SingleInstance.h"
#include "client/text/TextTable.h"
#include "platform/ui/ObjectRef.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The device's language and region as the app's codes ("da", "DK").
struct DeviceLocale {
    std::string language;
    std::string region;
};

class LanguageManager : public SingleInstance<LanguageManager> {
public:
    static TextTable TEXT;     // the player's language; empty before the first load
    static TextTable OPPTEXT;  // the last opponent's language; empty before its first load

    // The object carrying the sign-in; switched on (activated) 0.2 s after the first table
    // has loaded.
    ui::ObjectRef bcAuthenticator;
    std::string currLang = "en";  // the current language code, also one outside `langs`
    std::string currCountry;  // the device's region code, the country of a new player
    std::string testLang;     // used instead of the device language in the development environment
    bool initialLoad = true;  // true until the first table has loaded
    std::vector<std::string> langs{"en", "da", "nl", "se", "no", "de"};
    std::string file;  // the resource loaded last ("Lang/da")

    // Set by the app: the app runs from a development set-up rather than on a player's device,
    // so `testLang` stands in for the device language.
    bool developmentEnvironment = false;
    // Where InstanciateLanguage reads the device's language and region; LocaleFromEnvironment
    // unless the app sets its own.
    std::function<DeviceLocale()> deviceLocale;
    // Set by the main view while it exists: redoes the texts it shows after a language change.
    std::function<void()> refreshMainView;

    // Sets `instance`; the destructor clears it and empties both tables, so a fresh app starts
    // with no texts.
    LanguageManager();
    ~LanguageManager();
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    // Start-up: device language and region, the six codes, the first ChangeLanguage.
    void InstanciateLanguage();
    // Makes whatLang current (kept even when unsupported) and loads TEXT from its file, or
    // from "Lang/en" for a code outside `langs`. After the first load the sign-in is switched
    // on 0.2 s later; after later ones the main view redoes its texts.
    void ChangeLanguage(const std::string& whatLang);
    // The same load into OPPTEXT; changes neither `currLang` nor the views.
    void ChangeOppLanguage(const std::string& whatLang);
    // Switches on the sign-in object.
    void CheckForUser();

    // "Lang/" + code for a code in `langs`, else "Lang/en".
    std::string ResourceName(std::string_view code) const;
    // Reads, replaces the markup tokens in and parses a language resource; logs and yields
    // nothing when it is missing or does not parse.
    static std::optional<TextTable> LoadTable(const std::string& resourceName);
    // Language and region from LC_ALL, LC_MESSAGES or LANG ("da_DK.UTF-8" -> "da", "DK"); the
    // system's codes become the app's ("sv" -> "se", "nb" and "nn" -> "no"); no locale, "C"
    // and "POSIX" read as "en" with no region.
    static DeviceLocale LocaleFromEnvironment();
    static DeviceLocale ParseLocale(std::string_view locale);

private:
    void LoadInto(TextTable& table, std::string_view code);

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
