/*
 * Fills placeholders in a single pass from left to right.
 */
#include "client/text/TextTemplates.h"

namespace text {

std::string Fill(std::string text, std::string_view placeholder, std::string_view value) {
    // An empty placeholder matches at every position, so the loop below would never end.
    if (placeholder.empty()) return text;
    std::size_t at = 0;
    while ((at = text.find(placeholder, at)) != std::string::npos) {
        text.replace(at, placeholder.size(), value);
        at += value.size();
    }
    return text;
}

}  // namespace text
