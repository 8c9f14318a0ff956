#pragma once
// Label markup (ui::RichText) to pango markup: well formed, with every character of the
// text escaped, so no label text can inject pango attributes.

#include <string>
#include <string_view>

namespace render {

class PangoMarkup {
public:
    static std::string FromRichText(std::string_view markup);
    static std::string Escape(std::string_view text);
};

}  // namespace render
