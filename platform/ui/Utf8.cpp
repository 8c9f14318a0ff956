/*
 * Checks, repairs and steps through UTF-8 text by byte offset. Sanitize does the strict work,
 * decoding one sequence at a time, while counting and stepping look at nothing but the
 * continuation-bit pattern. On malformed text the steps therefore follow byte patterns, not
 * validity.
 */
#include "platform/ui/Utf8.h"

namespace ui::utf8 {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the valid sequence at text[i], or 0 when it is not valid UTF-8.
std::size_t ValidSequenceLength(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) return 1;
    std::size_t length;
    // The smallest value that needs this length, used to refuse overlong forms: C0 80 decodes to
    // 0, which is below 0x80.
    unsigned minimum;
    unsigned value;
    if ((c & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, value = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, value = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, value = c & 0x07;
    } else {
        return 0;
    }
    // Tested before the loop so that it cannot read past the end of the text.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto d = static_cast<unsigned char>(text[i + k]);
        if (!IsContinuation(d)) return 0;
        value = (value << 6) | (d & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string Sanitize(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = ValidSequenceLength(text, i);
        if (length == 0) {
            // One bad byte is replaced at a time, then decoding restarts at the next. E2 82 41
            // gives two U+FFFD and then "A". A replacement takes three bytes, so the result can
            // outgrow the reserved size.
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

std::size_t CountCodePoints(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        if (!IsContinuation(static_cast<unsigned char>(c))) ++count;
    }
    return count;
}

std::size_t Previous(std::string_view text, std::size_t at) {
    if (at > text.size()) at = text.size();
    if (at == 0) return 0;
    --at;
    while (at > 0 && IsContinuation(static_cast<unsigned char>(text[at]))) --at;
    return at;
}

std::size_t Next(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    ++at;
    while (at < text.size() && IsContinuation(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

std::size_t OffsetOfCodePoint(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t k = 0; k < count && at < text.size(); ++k) at = Next(text, at);
    return at;
}

}  // namespace ui::utf8
