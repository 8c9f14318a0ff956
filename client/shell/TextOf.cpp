/*
 * Looks up a key's text; an unknown key is returned unchanged.
 */
#include "client/shell/TextOf.h"

#include "client/text/LanguageManager.h"

std::string TextOf(const std::string& key) {
    return LanguageManager::TEXT.contains(key) ? LanguageManager::TEXT.at(key) : key;
}
