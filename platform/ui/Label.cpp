/*
 * Measures text for layout, through the installed measurer when there is one and otherwise by
 * counting characters. PreferredSize combines two measurements: the width without wrapping and the
 * height at the object's current width.
 */
#include "platform/ui/Label.h"

#include "platform/ui/RichText.h"
#include "platform/ui/UIObject.h"

#include <algorithm>
#include <sstream>

namespace ui {

namespace {
TextMeasurer& Measurer() {
    static TextMeasurer measurer;
    return measurer;
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte letter counts
// once.
std::size_t CodePoints(std::string_view s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}
}  // namespace

void Label::SetMeasurer(TextMeasurer measurer) { Measurer() = std::move(measurer); }

Vec2 Label::Measure(float maxWidth) const {
    if (Measurer()) return Measurer()(*this, maxWidth);
    return EstimateSize(*this, maxWidth);
}

// Glyphs average a little over half the font size in width; lines are 1.2 font sizes tall.
Vec2 Label::EstimateSize(const Label& label, float maxWidth) {
    const std::string plain = label.richText ? RichText::PlainText(label.text) : label.text;
    const float charWidth = label.fontSize * 0.55f;
    const float lineHeight = label.fontSize * 1.2f * label.lineSpacing;
    float width = 0;
    int lines = 0;
    std::istringstream paragraphs(plain);
    std::string paragraph;
    auto addLine = [&](std::size_t chars) {
        width = std::max(width, static_cast<float>(chars) * charWidth);
        ++lines;
    };
    while (std::getline(paragraphs, paragraph)) {
        if (maxWidth <= 0 || !label.wrap) {
            addLine(CodePoints(paragraph));
            continue;
        }
        // Font size 24 gives 13.2 per character, so a width of 140 holds 10 characters. At least
        // one is assumed however narrow the rect is.
        const auto perLine = std::max<std::size_t>(1, static_cast<std::size_t>(maxWidth / charWidth));
        std::istringstream words(paragraph);
        std::string word;
        std::size_t current = 0;
        bool any = false;
        while (words >> word) {
            const std::size_t len = CodePoints(word);
            // The 1 is the space before the word. A word longer than the line is not split, so the
            // resulting width can exceed maxWidth.
            if (current > 0 && current + 1 + len > perLine) {
                addLine(current);
                current = 0;
            }
            current += (current > 0 ? 1 : 0) + len;
            any = true;
        }
        addLine(any ? current : 0);
    }
    // getline yields no last empty paragraph after a closing newline, so that line is added here:
    // "a\n" is two lines high. Empty text has no lines and no height.
    if (!plain.empty() && plain.back() == '\n') ++lines;
    return {width, static_cast<float>(lines) * lineHeight};
}

std::optional<Vec2> Label::PreferredSize() const {
    const float unwrappedWidth = Measure(0).x;
    const float width = object() ? object()->Size().x : 0;
    const float height = Measure(wrap && width > 0 ? width : 0).y;
    return Vec2{unwrappedWidth, height};
}

}  // namespace ui
