#pragma once
// The language files: one UTF-8 JSON object whose members map text keys to texts, with markup
// tokens that become rich-text tags before the text is parsed.
//
// The token replacement runs over the whole file text, so a line-break token leaves a raw line
// feed inside a string value; the reader here accepts raw control characters in strings, which a
// strict JSON reader refuses. Everything else is plain JSON: escapes (\n, \", \uXXXX with
// surrogate pairs), any whitespace between tokens, and nothing but strings as values.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

using TextMap = std::map<std::string, std::string, std::less<>>;

// The six markup tokens with the blank that belongs to each, replaced in this order:
// " §_COLEND_§" -> "</color>", "§_BOLDSTART_§ " -> "<b>", " §_BOLDEND_§" -> "</b>",
// "§_ITALICSTART_§ " -> "<i>", " §_ITALICEND_§" -> "</i>", "§_BREAK_§ " -> a line feed.
// A token without its blank is left as it stands.
std::string ApplyMarkupTokens(std::string fileText);

struct ParsedLanguageFile {
    TextMap texts;
    std::vector<std::string> duplicateKeys;  // keys met more than once; the last text is kept
};

struct LanguageFileError {
    std::string message;  // what is wrong, with line and column
};

// Reads a language file text (after the token replacement). Either the texts or an error.
struct LanguageFileResult {
    std::optional<ParsedLanguageFile> file;
    LanguageFileError error;
    explicit operator bool() const { return file.has_value(); }
};

LanguageFileResult ParseLanguageFile(std::string_view fileText);

}  // namespace text
