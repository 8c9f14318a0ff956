#include "client/text/LanguageManager.h"

LanguageManager* LanguageManager::instance = nullptr;
std::map<std::string, std::string> LanguageManager::TEXT;
std::map<std::string, std::string> LanguageManager::OPPTEXT;

LanguageManager::LanguageManager() { instance = this; }

LanguageManager::~LanguageManager() {
    if (instance == this) instance = nullptr;
}
