#pragma once
// The text tables: every shown text is looked up by key in TEXT (the player's language).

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
    std::string currCountry = "";
};
