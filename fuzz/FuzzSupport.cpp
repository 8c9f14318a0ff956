/*
 * Reports broken properties and cuts fuzzer input into values through one read position that only
 * moves forward, so the order of reads decides what each byte means.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

void Fail(std::string_view property, std::string_view details) {
    std::fprintf(stderr, "fuzz property broken: %.*s\n%.*s\n", static_cast<int>(property.size()),
                 property.data(), static_cast<int>(details.size()), details.data());
    std::abort();
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        // Steps past the newline: "a\n\nb\n" gives "a", "" and "b".
        start = end + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// The position stays put at the end, so it never passes `size_`.
std::uint8_t Bytes::Byte() { return Empty() ? 0 : data_[at_++]; }

int Bytes::Below(int max) {
    if (max <= 0) return 0;
    unsigned value = Byte();
    // The first byte is the high one: 1 then 45 make 301, which for max 300 wraps to 0.
    if (max >= 256) value = (value << 8) | Byte();
    return static_cast<int>(value % (static_cast<unsigned>(max) + 1));
}

std::string Bytes::Text(std::size_t max) {
    // One byte holds the count, so a text has at most 255 bytes whatever `max` is.
    std::size_t length = Byte() % (max + 1);
    if (length > Left()) length = Left();
    std::string text(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length;
    return text;
}

std::string Bytes::Rest() {
    std::string text(reinterpret_cast<const char*>(data_ + at_), Left());
    at_ = size_;
    return text;
}

}  // namespace fuzz
