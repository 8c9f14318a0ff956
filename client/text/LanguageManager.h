#pragma once
// The text tables (a first form: only what start-up and the loading indicator read; the tables
// and their loading come with the language files).

#include <map>
#include <string>

class LanguageManager {
public:
    static LanguageManager* instance;
    static std::map<std::string, std::string> TEXT;
    static std::map<std::string, std::string> OPPTEXT;

    LanguageManager();
    ~LanguageManager();
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    std::string currLang = "en";
    std::string currCountry;
    bool initialLoad = true;

    // Reads the device locale into currLang and currCountry and ends the first load.
    void InstanciateLanguage();
};
