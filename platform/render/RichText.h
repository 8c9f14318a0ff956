#pragma once
// Label markup to pango markup. Labels carry a small tag set (<b>, <i>, <color=#RRGGBB>,
// <color=#RRGGBBAA>, <br>) over plain text; pango wants well-formed XML-like markup with
// every other '<' and '&' escaped. The conversion never fails: a tag it does not know, or a
// closing tag with nothing to close, is shown as the text it is.

#include <string>
#include <string_view>

namespace render {

class RichText {
public:
    // Label markup -> pango markup, always well formed (open tags are closed at the end).
    static std::string ToPangoMarkup(std::string_view text);

    // Plain text escaped for pango (no tags interpreted): input fields and password bullets.
    static std::string EscapePlain(std::string_view text);

    // The text a reader sees: known tags removed, <br> as '\n'.
    static std::string StripTags(std::string_view text);
};

}  // namespace render
