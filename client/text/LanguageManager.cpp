/*
 * Loads the text tables and starts the sign-in. Each load goes through LoadInto, which replaces a
 * table only after its resource has been read and parsed, so a failed load keeps the old texts.
 * The first ChangeLanguage leads to the sign-in, later ones to a refresh of the main view. The
 * tables are static, but the manager empties them when it is destroyed.
 */
#include "client/text/LanguageManager.h"
#include "client/time/AppStatics.h"

#include "client/text/LanguageFile.h"
#include "platform/device/PlatformLog.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UIObject.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

TextTable LanguageManager::TEXT;
TextTable LanguageManager::OPPTEXT;
// Each app keeps its own tables (see AppStatics).
[[maybe_unused]] static const bool kTracked =
    AppStatics::Tracked(LanguageManager::TEXT) && AppStatics::Tracked(LanguageManager::OPPTEXT);

namespace {

constexpr double kSignInDelay = 0.2;

void Log(const std::string& line) { device::PlatformLog::Write("LANGUAGE " + line); }

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes outside ASCII can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

LanguageManager::LanguageManager() : SingleInstance(this), deviceLocale(&LanguageManager::LocaleFromEnvironment) {}

// A delayed sign-in call may still be waiting. It holds its own share of the `alive_` flag, so it
// can read false here after the manager is gone and leave `this` untouched.
LanguageManager::~LanguageManager() {
    *alive_ = false;
    TEXT.clear();
    OPPTEXT.clear();
}

void LanguageManager::InstanciateLanguage() {
    const DeviceLocale locale = deviceLocale ? deviceLocale() : LocaleFromEnvironment();
    currLang = locale.language;
    currCountry = locale.region;
    langs = {"en", "da", "nl", "se", "no", "de"};
    // Only the language is replaced; `currCountry` stays the device's. An empty `testLang` is
    // taken too, and ResourceName then picks English.
    if (developmentEnvironment) currLang = testLang;
    ChangeLanguage(currLang);
}

void LanguageManager::ChangeLanguage(const std::string& whatLang) {
    currLang = whatLang;
    LoadInto(TEXT, whatLang);
    if (initialLoad) {
        // Cleared even when the load failed, so missing texts do not hold up the sign-in. Without
        // a running engine there is nothing to delay the call, and it is made at once.
        initialLoad = false;
        if (auto* engine = engine::Engine::Current()) {
            // The call may outlive this manager (a test's app torn down within 0.2 s).
            engine->Invoke(this, kSignInDelay, [this, alive = alive_] {
                if (*alive) CheckForUser();
            });
        } else {
            CheckForUser();
        }
        return;
    }
    if (refreshMainView) refreshMainView();
}

void LanguageManager::ChangeOppLanguage(const std::string& whatLang) { LoadInto(OPPTEXT, whatLang); }

void LanguageManager::CheckForUser() {
    if (auto* authenticator = bcAuthenticator.Get()) {
        authenticator->SetActive(true);
    } else {
        Log("no sign-in object to switch on");
    }
}

std::string LanguageManager::ResourceName(std::string_view code) const {
    const bool supported = std::find(langs.begin(), langs.end(), code) != langs.end();
    return "Lang/" + std::string(supported ? code : "en");
}

// Serves both tables, so `file` names the last successful load of either one, the opponent's
// included.
void LanguageManager::LoadInto(TextTable& table, std::string_view code) {
    const std::string resource = ResourceName(code);
    if (auto loaded = LoadTable(resource)) {
        table = std::move(*loaded);
        file = resource;
    }
}

std::optional<TextTable> LanguageManager::LoadTable(const std::string& resourceName) {
    const auto fileText = ui::Resources::LoadText(resourceName);
    if (!fileText) {
        Log(resourceName + " not found under " + ui::Resources::Root().string() + "; the texts stay as they were");
        return std::nullopt;
    }
    auto parsed = text::ParseLanguageFile(text::ApplyMarkupTokens(*fileText));
    if (!parsed) {
        Log(resourceName + " does not parse (" + parsed.error.message + "); the texts stay as they were");
        return std::nullopt;
    }
    for (const auto& key : parsed.file->duplicateKeys) Log(resourceName + " holds the key " + key + " twice");
    return TextTable(std::move(parsed.file->texts));
}

DeviceLocale LanguageManager::ParseLocale(std::string_view locale) {
    // language[_REGION][.codeset][@modifier]
    const auto cut = locale.find_first_of(".@");
    if (cut != std::string_view::npos) locale = locale.substr(0, cut);
    if (locale.empty() || locale == "C" || locale == "POSIX") return {"en", ""};
    DeviceLocale result;
    const auto sep = locale.find_first_of("_-");
    result.language = Lower(locale.substr(0, sep));
    if (sep != std::string_view::npos) result.region = Upper(locale.substr(sep + 1));
    if (result.language == "sv") result.language = "se";
    if (result.language == "nb" || result.language == "nn") result.language = "no";
    return result;
}

DeviceLocale LanguageManager::LocaleFromEnvironment() {
    // The first variable that is set and not empty decides, even when it is "C": LC_ALL=C gives
    // English although LANG is da_DK.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return ParseLocale(value);
    }
    return ParseLocale("");
}
