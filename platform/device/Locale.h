#pragma once
// The device locale: language and region from the environment, as a phone reports its
// settings. LC_ALL, then LC_MESSAGES, then LANG ("da_DK.UTF-8" -> "da", "DK"); "C", "POSIX" or
// nothing set reads as language "en" and no region.

#include <string>
#include <string_view>

namespace device {

struct Locale {
    std::string language;  // lower-case ISO 639 code, "en" when unknown
    std::string region;    // upper-case ISO 3166 code, "" when unknown

    static Locale Current();
    // One locale text as the environment holds it.
    static Locale Parse(std::string_view text);
};

}  // namespace device
