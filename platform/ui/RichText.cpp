/*
 * Turns label markup into styled text runs in one pass from left to right. Parse offers each '<'
 * to ApplyTag; on success Append emits the text gathered so far in the old style, and on failure
 * the '<' stays part of that text. PlainText joins the runs, so it drops exactly the tags that
 * Parse accepts.
 */
#include "platform/ui/RichText.h"

namespace ui {

namespace {

// The state of the open tags. Bold and italic are depths, so two nested bold tags need two
// closings; the last colour wins, and closing it brings back the one before.
struct Style {
    int bold = 0;
    int italic = 0;
    std::vector<Color> colors;
};

void Append(std::vector<TextRun>& runs, const Style& style, std::string_view text) {
    if (text.empty()) return;
    TextRun run;
    run.bold = style.bold > 0;
    run.italic = style.italic > 0;
    if (!style.colors.empty()) run.color = style.colors.back();
    // Joins equal neighbours: "a", an empty bold pair, then "c" give the single run "ac".
    if (!runs.empty()) {
        TextRun& last = runs.back();
        if (last.bold == run.bold && last.italic == run.italic && last.color == run.color) {
            last.text.append(text);
            return;
        }
    }
    run.text = std::string(text);
    runs.push_back(std::move(run));
}

// Applies the tag at the start of `rest` to style; returns its length, or 0 if it is no tag.
std::size_t ApplyTag(std::string_view rest, Style& style) {
    const auto close = rest.find('>');
    if (close == std::string_view::npos) return 0;
    const std::string_view tag = rest.substr(1, close - 1);
    const std::size_t length = close + 1;
    if (tag == "b") return ++style.bold, length;
    if (tag == "i") return ++style.italic, length;
    // A closing tag with nothing open returns 0 and so stays literal. Kinds aren't matched against
    // each other: bold may close while a later italic is still open.
    if (tag == "/b") return style.bold > 0 ? (--style.bold, length) : 0;
    if (tag == "/i") return style.italic > 0 ? (--style.italic, length) : 0;
    if (tag == "/color") {
        if (style.colors.empty()) return 0;
        style.colors.pop_back();
        return length;
    }
    constexpr std::string_view kColor = "color=";
    if (tag.substr(0, kColor.size()) == kColor) {
        std::string_view value = tag.substr(kColor.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.empty() || value.front() != '#') return 0;
        auto color = Color::FromHex(value);
        if (!color) return 0;
        style.colors.push_back(*color);
        return length;
    }
    return 0;
}

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view markup) {
    std::vector<TextRun> runs;
    Style style;
    std::size_t literalStart = 0;
    std::size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] == '<') {
            // Tried on a copy, because the text before the tag must still be emitted in the old
            // style.
            Style next = style;
            if (const std::size_t length = ApplyTag(markup.substr(i), next)) {
                Append(runs, style, markup.substr(literalStart, i - literalStart));
                style = std::move(next);
                i += length;
                literalStart = i;
                continue;
            }
        }
        // Steps one character, not past the next '>', so a real tag after a stray '<' is still
        // found.
        ++i;
    }
    Append(runs, style, markup.substr(literalStart));
    return runs;
}

std::string RichText::PlainText(std::string_view markup) {
    std::string out;
    for (const auto& run : Parse(markup)) out += run.text;
    return out;
}

}  // namespace ui
