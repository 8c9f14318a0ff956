/*
 * Turns the locale text of the environment into a language and a region. Current takes the first
 * variable that is set and not empty and hands it to Parse, so a malformed LC_ALL gives the
 * fallback and LANG is not tried.
 */
#include "platform/device/Locale.h"

#include <cctype>
#include <cstdlib>

namespace device {

namespace {

bool AllLetters(std::string_view text) {
    if (text.empty()) return false;
    // The cast matters because isalpha is undefined for negative char values, which non-ASCII
    // bytes can be.
    for (char c : text)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string Cased(std::string_view text, bool upper) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

Locale Locale::Parse(std::string_view text) {
    // language[_REGION][.encoding][@modifier]
    const auto end = text.find_first_of(".@");
    if (end != std::string_view::npos) text = text.substr(0, end);
    std::string_view language = text;
    std::string_view region;
    const auto split = text.find_first_of("_-");
    if (split != std::string_view::npos) {
        language = text.substr(0, split);
        region = text.substr(split + 1);
    }
    Locale locale{"en", ""};
    // AllLetters rejects an empty language too, so "_DK" gives "en" and no region.
    if (language == "C" || language == "POSIX" || !AllLetters(language) || language.size() > 3) return locale;
    locale.language = Cased(language, false);
    // An unsuitable region is dropped while the language stays: "es_419" gives "es" and "", and
    // "pt-br" gives "pt" and "BR".
    if (AllLetters(region) && region.size() == 2) locale.region = Cased(region, true);
    return locale;
}

Locale Locale::Current() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return Parse(value);
    }
    return Locale{"en", ""};
}

}  // namespace device
