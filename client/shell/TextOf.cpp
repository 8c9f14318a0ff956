#include "client/shell/TextOf.h"

#include "client/text/LanguageManager.h"

std::string TextOf(const std::string& key) {
    auto it = LanguageManager::TEXT.find(key);
    return it == LanguageManager::TEXT.end() ? key : it->second;
}
