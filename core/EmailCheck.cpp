#include "core/EmailCheck.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <memory>

namespace core {

namespace {

// A word character is written out as a class: ICU's own \w also takes in other marks and
// joiners, which the address check does not accept.
constexpr const char16_t* kEmailPattern =
    u"[\\p{L}\\p{Mn}\\p{Nd}\\p{Pc}]+([-+.'][\\p{L}\\p{Mn}\\p{Nd}\\p{Pc}]+)*"
    u"@[\\p{L}\\p{Mn}\\p{Nd}\\p{Pc}]+([-.][\\p{L}\\p{Mn}\\p{Nd}\\p{Pc}]+)*"
    u"\\.[\\p{L}\\p{Mn}\\p{Nd}\\p{Pc}]+([-.][\\p{L}\\p{Mn}\\p{Nd}\\p{Pc}]+)*";

const icu::RegexPattern* EmailPattern() {
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexPattern> compiled(
            icu::RegexPattern::compile(icu::UnicodeString(kEmailPattern), 0, status));
        if (U_FAILURE(status)) compiled.reset();
        return compiled;
    }();
    return pattern.get();
}

}  // namespace

bool EmailIsValid(std::string_view email) {
    if (email.empty() || email.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    const icu::RegexPattern* pattern = EmailPattern();
    if (!pattern) return false;
    // Bytes that are not UTF-8 become U+FFFD, which no address may hold.
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(email.data(), static_cast<int32_t>(email.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    if (U_FAILURE(status)) return false;
    // Deleting every match, left to right, must leave nothing: the matches have to tile the
    // whole text without a gap. So each match is tried only where the previous one ended
    // (an anchored attempt finds the same match as a scan would there), which keeps the check
    // linear instead of retrying from every later position.
    const int32_t length = text.length();
    int32_t covered = 0;
    while (covered < length) {
        matcher->region(covered, length, status);
        if (U_FAILURE(status) || !matcher->lookingAt(status) || U_FAILURE(status)) return false;
        const int32_t end = matcher->end(status);
        if (U_FAILURE(status) || end <= covered) return false;
        covered = end;
    }
    return true;
}

}  // namespace core
