#pragma once
// The markup of labels: <b>, <i>, <color=#RRGGBB> (also #RRGGBBAA) and their closing tags,
// nested; "\n" breaks lines. Unknown or malformed tags stay as literal text; unclosed tags run
// to the end.

#include "platform/ui/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    std::optional<Color> color;  // none: the label's colour
    bool operator==(const TextRun&) const = default;
};

class RichText {
public:
    static std::vector<TextRun> Parse(std::string_view markup);
    // The text without markup.
    static std::string PlainText(std::string_view markup);
};

}  // namespace ui
