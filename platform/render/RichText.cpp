/*
 * Converts label text to pango markup in one pass, keeping a stack of open tags so the output
 * nests even where the input overlaps. ParseTag decides what counts as a tag for both
 * ToPangoMarkup and StripTags; text it refuses is handled one character at a time. ToPangoMarkup
 * and EscapePlain escape what they copy, while StripTags returns plain text.
 */
#include "platform/render/RichText.h"

#include <cctype>
#include <optional>
#include <vector>

namespace render {
namespace {

enum class TagKind { Bold, Italic, Color, Break };

struct Tag {
    TagKind kind;
    bool closing = false;
    std::string color;  // "#RRGGBB" for an opening colour tag
    std::string alpha;  // "NN%" when the colour carried an alpha byte
    std::size_t length = 0;  // characters the tag occupies in the source
};

// True for an empty string, so ParseTag checks the length first.
bool IsHex(std::string_view s) {
    for (char c : s) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Lets tags match in either case. The cast to unsigned char matters because tolower is undefined
// for most negative values, which UTF-8 bytes can be where char is signed.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Reads the tag that starts at text[0] == '<'; nullopt when it is not one of ours.
std::optional<Tag> ParseTag(std::string_view text) {
    std::size_t end = text.find('>');
    if (end == std::string_view::npos) return std::nullopt;
    std::string body = Lower(text.substr(1, end - 1));
    Tag tag;
    // Counts the source characters including the brackets, slash and quotes, since callers advance
    // by it.
    tag.length = end + 1;
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        body.erase(0, 1);
    }
    if (body == "b") {
        tag.kind = TagKind::Bold;
    } else if (body == "i") {
        tag.kind = TagKind::Italic;
    } else if (body == "color" && tag.closing) {
        tag.kind = TagKind::Color;
    } else if (!tag.closing && body.rfind("color=", 0) == 0) {
        std::string value = body.substr(6);
        // At least two characters are needed, or a lone quote would count as both the opening and
        // the closing one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        if (value.empty() || value[0] != '#') return std::nullopt;
        std::string hex = value.substr(1);
        if ((hex.size() != 6 && hex.size() != 8) || !IsHex(hex)) return std::nullopt;
        tag.kind = TagKind::Color;
        tag.color = "#" + hex.substr(0, 6);
        if (hex.size() == 8) {
            // IsHex has passed both digits, so stoi cannot throw. Adding 127 rounds to the nearest
            // percent: hex 80 is 128, and (12800 + 127) / 255 gives 50%.
            int a = std::stoi(hex.substr(6, 2), nullptr, 16);
            tag.alpha = std::to_string((a * 100 + 127) / 255) + "%";
        }
    } else if (!tag.closing && (body == "br" || body == "br/" || body == "br /")) {
        tag.kind = TagKind::Break;
    } else {
        return std::nullopt;
    }
    return tag;
}

void AppendEscaped(std::string& out, char c) {
    switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
    }
}

std::string OpenMarkup(const Tag& tag) {
    switch (tag.kind) {
        case TagKind::Bold: return "<b>";
        case TagKind::Italic: return "<i>";
        case TagKind::Color: {
            std::string s = "<span foreground=\"" + tag.color + "\"";
            if (!tag.alpha.empty()) s += " fgalpha=\"" + tag.alpha + "\"";
            return s + ">";
        }
        case TagKind::Break: return "\n";
    }
    return {};
}

std::string CloseMarkup(TagKind kind) {
    switch (kind) {
        case TagKind::Bold: return "</b>";
        case TagKind::Italic: return "</i>";
        case TagKind::Color: return "</span>";
        case TagKind::Break: return {};
    }
    return {};
}

}  // namespace

std::string RichText::ToPangoMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    std::vector<Tag> open;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '<') {
            AppendEscaped(out, c);
            ++i;
            continue;
        }
        std::optional<Tag> tag = ParseTag(text.substr(i));
        if (!tag) {
            // Only the '<' itself becomes text, so a real tag further on is still found: a stray
            // '<' before a bold tag is escaped and the bold tag still opens.
            AppendEscaped(out, c);
            ++i;
            continue;
        }
        if (tag->kind == TagKind::Break) {
            out += '\n';
        } else if (!tag->closing) {
            out += OpenMarkup(*tag);
            open.push_back(*tag);
        } else {
            // Find the innermost open tag of this kind; close everything above it and
            // reopen those, so overlapping tags stay well formed.
            std::size_t depth = open.size();
            while (depth > 0 && open[depth - 1].kind != tag->kind) --depth;
            if (depth == 0) {
                for (std::size_t k = 0; k < tag->length; ++k) AppendEscaped(out, text[i + k]);
                i += tag->length;
                continue;
            }
            // With bold then italic open, a closing bold writes closing italic, closing bold, then
            // opens italic again, leaving only italic on the stack.
            for (std::size_t k = open.size(); k > depth - 1; --k) out += CloseMarkup(open[k - 1].kind);
            // Copied before the resize drops them; the tag at depth - 1 is the one being closed
            // and is not reopened.
            std::vector<Tag> reopen(open.begin() + static_cast<long>(depth), open.end());
            open.resize(depth - 1);
            for (const Tag& t : reopen) {
                out += OpenMarkup(t);
                open.push_back(t);
            }
        }
        i += tag->length;
    }
    // Innermost first, as the last tag opened must be the first closed.
    for (std::size_t k = open.size(); k > 0; --k) out += CloseMarkup(open[k - 1].kind);
    return out;
}

std::string RichText::EscapePlain(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) AppendEscaped(out, c);
    return out;
}

std::string RichText::StripTags(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            if (std::optional<Tag> tag = ParseTag(text.substr(i))) {
                if (tag->kind == TagKind::Break) out += '\n';
                i += tag->length;
                continue;
            }
        }
        // A '<' that starts no known tag also lands here and is copied unescaped, since the result
        // is not markup.
        out += text[i++];
    }
    return out;
}

}  // namespace render
