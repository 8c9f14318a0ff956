/*
 * Turns the runs of ui::RichText::Parse into pango markup, each wrapped in its own colour, bold
 * and italic tags. Escape does only the character escaping, for text taken as plain.
 */
#include "platform/render/PangoMarkup.h"

#include <cmath>
#include <cstdio>

#include "platform/ui/RichText.h"

namespace render {
namespace {

void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
}

// Clamps before scaling, so 1.2 gives 255 and 0.5 gives 128, and the value fits two hex digits.
int Byte(float channel) { return static_cast<int>(std::lround(std::fmin(1.0f, std::fmax(0.0f, channel)) * 255)); }

}  // namespace

std::string PangoMarkup::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

std::string PangoMarkup::FromRichText(std::string_view markup) {
    std::string out;
    out.reserve(markup.size() + 16);
    for (const ui::TextRun& run : ui::RichText::Parse(markup)) {
        if (run.color) {
            char span[64];
            // At full alpha the span takes 42 characters, within the buffer. An alpha of 0.002
            // rounds to 0 and is raised to 1%.
            std::snprintf(span, sizeof span, "<span foreground=\"#%02X%02X%02X\" fgalpha=\"%d%%\">",
                          Byte(run.color->r), Byte(run.color->g), Byte(run.color->b),
                          std::max(1, static_cast<int>(std::lround(run.color->a * 100))));
            out += span;
        }
        if (run.bold) out += "<b>";
        if (run.italic) out += "<i>";
        AppendEscaped(out, run.text);
        // Closes in the reverse order of opening, so each run nests properly and leaves nothing
        // open for the next.
        if (run.italic) out += "</i>";
        if (run.bold) out += "</b>";
        if (run.color) out += "</span>";
    }
    return out;
}

}  // namespace render
