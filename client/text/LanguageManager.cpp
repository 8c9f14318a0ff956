#include "client/text/LanguageManager.h"

#include "platform/device/Locale.h"

LanguageManager* LanguageManager::instance = nullptr;
std::map<std::string, std::string> LanguageManager::TEXT;
std::map<std::string, std::string> LanguageManager::OPPTEXT;

LanguageManager::LanguageManager() { instance = this; }

LanguageManager::~LanguageManager() {
    if (instance == this) instance = nullptr;
}

void LanguageManager::InstanciateLanguage() {
    const device::Locale locale = device::Locale::Current();
    currLang = locale.language;
    currCountry = locale.region;
    initialLoad = false;
}
