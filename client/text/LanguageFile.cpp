/*
 * Turns the text of a language file into a map from keys to texts, or into an error message.
 * ApplyMarkupTokens is meant to run over the raw text first; ParseLanguageFile then makes one pass
 * with a Reader, whose methods share the position pos_ and the first error found. Helpers return
 * false after SetError, and Read passes that up through Fail, so a broken file yields no texts at
 * all instead of a part of them.
 */
#include "client/text/LanguageFile.h"

#include <array>
#include <cstdint>
#include <utility>

namespace text {

namespace {

struct Token {
    std::string_view from;
    std::string_view to;
};

constexpr std::array<Token, 6> kTokens{{
    {" §_COLEND_§", "</color>"},
    {"§_BOLDSTART_§ ", "<b>"},
    {" §_BOLDEND_§", "</b>"},
    {"§_ITALICSTART_§ ", "<i>"},
    {" §_ITALICEND_§", "</i>"},
    {"§_BREAK_§ ", "\n"},
}};

// Continues behind each inserted text, so a replacement is not searched again. The searched text
// must not be empty: find would match at every position and the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

// Picks the shortest form that fits: U+00E9 is below 0x800 and becomes the bytes C3 A9. The caller
// has already joined surrogate pairs and refused lone ones, so the value is a real code point up
// to 0x10FFFF.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A reader for exactly one object of string members.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a byte-order mark
    }

    LanguageFileResult Read() {
        ParsedLanguageFile file;
        SkipBlanks();
        if (!Expect('{', "'{': a language file holds one JSON object")) return Fail();
        SkipBlanks();
        if (Peek() == '}') {
            ++pos_;
        } else {
            for (;;) {
                SkipBlanks();
                std::string key;
                // Also refuses a trailing comma, since a key has to follow each comma.
                if (Peek() != '"') return Fail("expected a text key in double quotes");
                if (!ReadString(key)) return Fail();
                SkipBlanks();
                if (!Expect(':', "':' after the key \"" + key + "\"")) return Fail();
                SkipBlanks();
                std::string value;
                if (Peek() != '"') return Fail("the text of \"" + key + "\" must be a string");
                if (!ReadString(value)) return Fail();
                // The later text wins. The key is read back from the map because the local one may
                // have been moved from; a key met three times is listed twice.
                auto [it, fresh] = file.texts.insert_or_assign(std::move(key), std::move(value));
                if (!fresh) file.duplicateKeys.push_back(it->first);
                SkipBlanks();
                if (Peek() == ',') {
                    ++pos_;
                    continue;
                }
                if (!Expect('}', "',' or '}' after a member")) return Fail();
                break;
            }
        }
        SkipBlanks();
        if (pos_ != text_.size()) return Fail("expected nothing after the object");
        LanguageFileResult result;
        result.file = std::move(file);
        return result;
    }

private:
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    bool AtEnd() const { return pos_ >= text_.size(); }

    void SkipBlanks() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++pos_;
    }

    bool Expect(char c, const std::string& what) {
        if (Peek() == c) {
            ++pos_;
            return true;
        }
        SetError("expected " + what);
        return false;
    }

    // At the opening quote. Raw control characters (a line feed from the break token, a tab)
    // are kept as they stand.
    bool ReadString(std::string& out) {
        const std::size_t start = pos_;
        ++pos_;
        while (!AtEnd()) {
            const char c = text_[pos_++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (AtEnd()) break;
            const char e = text_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    std::uint32_t cp = 0;
                    if (!ReadHex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        std::uint32_t low = 0;
                        if (text_.substr(pos_, 2) != "\\u") return SetError("a lone surrogate in a \\u escape");
                        pos_ += 2;
                        if (!ReadHex4(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF) return SetError("a lone surrogate in a \\u escape");
                        // Each half carries 10 bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return SetError("a lone surrogate in a \\u escape");
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    // Steps back so that the reported column is that of the character after the
                    // backslash.
                    --pos_;
                    return SetError(std::string("an unknown escape \\") + e);
            }
        }
        // Reports the position of the opening quote; the end of the text would not tell which
        // string was left open.
        pos_ = start;
        return SetError("a string that is never closed");
    }

    // Accumulates into cp, which must be 0 on entry: 00e9 gives 14 after three digits, then 14 *
    // 16 + 9 = 233. The end of the text counts as a wrong digit.
    bool ReadHex4(std::uint32_t& cp) {
        for (int i = 0; i < 4; ++i) {
            const char h = Peek();
            int digit = -1;
            if (h >= '0' && h <= '9') digit = h - '0';
            else if (h >= 'a' && h <= 'f') digit = h - 'a' + 10;
            else if (h >= 'A' && h <= 'F') digit = h - 'A' + 10;
            if (digit < 0) return SetError("four hex digits after \\u");
            cp = cp * 16 + static_cast<std::uint32_t>(digit);
            ++pos_;
        }
        return true;
    }

    // Only the first error is kept, and the constant false lets callers return it directly.
    // Columns count characters, not bytes, by passing over UTF-8 continuation bytes (10xxxxxx).
    // Lines are those of the text as parsed: a break token has already become a line feed of its
    // own, so the number can be higher than in the stored file.
    bool SetError(const std::string& what) {
        if (error_.empty()) {
            std::size_t line = 1, column = 1;
            for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
                if (text_[i] == '\n') {
                    ++line;
                    column = 1;
                } else if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) {
                    ++column;
                }
            }
            error_ = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
        }
        return false;
    }

    LanguageFileResult Fail(const std::string& what = "") {
        if (!what.empty()) SetError(what);
        LanguageFileResult result;
        result.error.message = error_.empty() ? "not a language file" : error_;
        return result;
    }

    // Only a view: the caller's text must live until Read returns. The result owns its strings.
    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

// The inserted tags hold no quote or backslash, so replacing before the parse cannot end a string
// early.
std::string ApplyMarkupTokens(std::string fileText) {
    for (const Token& token : kTokens) ReplaceAll(fileText, token.from, token.to);
    return fileText;
}

LanguageFileResult ParseLanguageFile(std::string_view fileText) { return Reader(fileText).Read(); }

}  // namespace text
