/*
 * Turns percent-encoded text into bytes and back, splits form bodies into fields and escapes text
 * for HTML. The functions keep no state and work byte by byte, without checking that decoded bytes
 * are valid UTF-8. ParseForm relies on Decode for both halves of a pair, so one malformed escape
 * rejects the whole form.
 */
#include "server/service/UrlCodec.h"

namespace server {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '~';
}

}  // namespace

std::optional<std::string> UrlCodec::Decode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text: "%4" has i + 2 = 2 and size 2, so it is
            // malformed.
            if (i + 2 >= text.size()) return std::nullopt;
            int high = HexValue(text[i + 1]);
            int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // "%2F" gives 2 * 16 + 15 = 47, the slash.
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string UrlCodec::EncodeSegment(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes from 128 up give a kHex index of 8 to 15 rather than a negative one.
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::optional<std::map<std::string, std::string>> UrlCodec::ParseForm(std::string_view text) {
    std::map<std::string, std::string> fields;
    while (!text.empty()) {
        std::size_t amp = text.find('&');
        // Pairs are split before decoding, so an escaped %26 or %3D stays part of a name or value.
        std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty()) continue;
        std::size_t eq = pair.find('=');
        auto name = Decode(pair.substr(0, eq), true);
        // A name without "=" gets an empty value.
        auto value = Decode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), true);
        if (!name || !value) return std::nullopt;
        fields.emplace(std::move(*name), std::move(*value));
    }
    return fields;
}

std::string UrlCodec::EscapeHtml(std::string_view text) {
    std::string out;
    // One pass over the input, so the "&" of an entity just written is not escaped again.
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

}  // namespace server
