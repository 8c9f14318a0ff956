/*
 * Changes letter case with ICU: UTF-8 is decoded to UTF-16, mapped and encoded again. The root
 * locale keeps results independent of the device's language; under Turkish rules, for instance,
 * "i" would become a dotted capital.
 */
#include "client/time/Utilities.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace {

icu::UnicodeString FromUtf8(std::string_view value) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(value.data(), static_cast<int32_t>(value.size())));
}

std::string ToUtf8(const icu::UnicodeString& value) {
    std::string out;
    value.toUTF8String(out);
    return out;
}

}  // namespace

std::string Utilities::CapitalizeFirstLetter(std::string_view value) {
    icu::UnicodeString text = FromUtf8(value);
    text.toLower(icu::Locale::getRoot());
    icu::UnicodeString result;
    bool first = true;
    bool afterBlank = false;
    for (int32_t i = 0; i < text.length();) {
        UChar32 c = text.char32At(i);
        // Steps by whole characters: one outside the basic plane takes two UTF-16 units and must
        // not be split.
        i += U16_LENGTH(c);
        // "ON-LINE game" is "on-line game" by now and becomes "On-line Game". u_toupper maps one
        // character to one, so a leading "ß" stays as it is, unlike in ToUpper.
        if ((first && u_islower(c)) || afterBlank) c = u_toupper(c);
        first = false;
        afterBlank = (c == 0x20);
        result.append(c);
    }
    return ToUtf8(result);
}

// The result can be longer than one character, because ToUpper uses the full mapping: "ße" gives
// "SS".
std::string Utilities::Initial(std::string_view name) {
    if (name.empty()) return "";
    icu::UnicodeString text = FromUtf8(name);
    // One whole character, a surrogate pair included.
    return ToUpper(ToUtf8(text.tempSubString(0, text.moveIndex32(0, 1))));
}

std::string Utilities::ToUpper(std::string_view value) {
    icu::UnicodeString text = FromUtf8(value);
    text.toUpper(icu::Locale::getRoot());
    return ToUtf8(text);
}

std::string Utilities::ToLower(std::string_view value) {
    icu::UnicodeString text = FromUtf8(value);
    text.toLower(icu::Locale::getRoot());
    return ToUtf8(text);
}
