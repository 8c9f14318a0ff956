/*
 * Turns vCard text into contacts plus a list of problems. Unfold first joins physical lines into
 * content lines with their starting numbers; ReadVCards then walks these once, holding at most one
 * open card between BEGIN and END. ParseLine splits a line into name, parameters and raw value;
 * for the kept properties, quoted-printable is decoded, the result is checked as UTF-8, and only
 * then are backslash escapes removed. A fault inside a card waits in cardProblem until the card
 * closes, so a skipped card yields one problem line.
 */
#include "platform/device/VCardReader.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace device {
namespace {

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool ValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The number of continuation bytes the lead byte calls for, or -1 for a byte that cannot
        // start a character: 0xC3 gives 1, 0xE2 gives 2, 0x80 gives -1. C0 and C1 are refused
        // because they could only begin overlong forms.
        const int extra = c < 0x80 ? 0 : (c >= 0xC2 && c <= 0xDF) ? 1 : (c >> 4) == 0xE ? 2 : (c >= 0xF0 && c <= 0xF4) ? 3 : -1;
        // Refuses a character cut off by the end of the text: a lone C3 gives 0 + 1 >= 1. For
        // ASCII the added 1 keeps the test from ever holding.
        if (extra < 0 || i + extra >= text.size() + (extra == 0)) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

struct Line {
    std::string name;                     // upper case, without the group
    std::vector<std::string> parameters;  // upper case, as written ("TYPE=WORK", "QUOTED-PRINTABLE")
    std::string value;                    // raw, still escaped or encoded
    int number = 0;                       // physical line where it starts
};

bool QuotedPrintable(const Line& line) {
    return std::any_of(line.parameters.begin(), line.parameters.end(), [](const std::string& p) {
        return p == "ENCODING=QUOTED-PRINTABLE" || p == "QUOTED-PRINTABLE";
    });
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string DecodeQuotedPrintable(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An "=" without two hex digits after it is kept as written: "=41" gives "A", "=ZZ" stays
        // "=ZZ".
        if (text[i] == '=' && i + 2 < text.size()) {
            const int hi = HexValue(text[i + 1]);
            const int lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Splits a structured value at unescaped ';' and removes the escapes of each part.
std::vector<std::string> Components(std::string_view value) {
    // Starting with one empty part means the result is never empty, so ReadVCards may take
    // parts[0] even of an empty N.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // A lone backslash at the very end has nothing to escape and is kept as text.
        if (c == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            parts.back() += (next == 'n' || next == 'N') ? '\n' : next;
        } else if (c == ';') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

std::string Trim(std::string text) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

std::string TextValue(const Line& line) {
    const std::string raw = QuotedPrintable(line) ? DecodeQuotedPrintable(line.value) : line.value;
    std::string joined;
    const auto parts = Components(raw);
    // The split serves only to remove the escapes here; a bare ";" is put back, so "A\, B;C"
    // becomes "A, B;C".
    for (std::size_t i = 0; i < parts.size(); ++i) joined += (i ? ";" : "") + parts[i];
    return Trim(joined);
}

// Splits "group.NAME;PARAM=x;PARAM:value"; nullopt for a line without a colon.
std::optional<Line> ParseLine(const std::string& text, int number) {
    // A colon inside a quoted parameter does not end the head: in TEL;X="a:b":123 the value is
    // 123.
    bool quoted = false;
    std::size_t colon = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (text[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string::npos) return std::nullopt;
    Line line;
    line.number = number;
    line.value = text.substr(colon + 1);
    std::string head = text.substr(0, colon);
    std::size_t semi = head.find(';');
    std::string name = head.substr(0, semi);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
    line.name = Upper(Trim(name));
    while (semi != std::string::npos) {
        const std::size_t next = head.find(';', semi + 1);
        line.parameters.push_back(Upper(head.substr(semi + 1, next == std::string::npos ? std::string::npos : next - semi - 1)));
        semi = next;
    }
    return line;
}

// The physical lines joined into content lines: a line that starts with a blank or tab continues
// the one before it; a quoted-printable value ending in "=" continues on the next line.
std::vector<std::pair<std::string, int>> Unfold(std::string_view text) {
    std::vector<std::pair<std::string, int>> lines;
    std::size_t pos = 0;
    int number = 0;
    bool softBreak = false;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string physical(text.substr(pos, end - pos));
        if (!physical.empty() && physical.back() == '\r') physical.pop_back();
        // Blank and folded lines count too, so the reported numbers match the physical lines of
        // the text.
        ++number;
        // Tested before the fold rule: after a soft break a leading blank belongs to the value and
        // is kept, whereas a fold drops it.
        if (softBreak && !lines.empty()) {
            lines.back().first.pop_back();  // the "=" of the soft break
            lines.back().first += physical;
        } else if (!physical.empty() && (physical[0] == ' ' || physical[0] == '\t') && !lines.empty()) {
            lines.back().first += physical.substr(1);
        } else if (!physical.empty()) {
            lines.emplace_back(physical, number);
        }
        softBreak = false;
        // Looks at the joined line, not the physical one, so a value may run over several soft
        // breaks. Without QUOTED-PRINTABLE before the first colon, a final "=" (base64 padding,
        // for instance) is ordinary text.
        if (!lines.empty() && !lines.back().first.empty() && lines.back().first.back() == '=') {
            const std::string upper = Upper(lines.back().first.substr(0, lines.back().first.find(':')));
            softBreak = upper.find("QUOTED-PRINTABLE") != std::string::npos;
        }
        if (end == text.size()) break;
        pos = end + 1;
    }
    return lines;
}

}  // namespace

VCardReadResult ReadVCards(std::string_view text, std::string_view source) {
    VCardReadResult result;
    const std::string where = source.empty() ? std::string("vCard") : std::string(source);
    // A UTF-8 byte order mark would otherwise stick to the first BEGIN:VCARD and keep it from
    // being recognised.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const auto lines = Unfold(text);
    std::optional<VCardContact> card;
    std::string cardProblem;
    int cardStart = 0;
    auto skip = [&](int at, const std::string& why) {
        result.problems.push_back(where + ":" + std::to_string(at) + ": card skipped: " + why);
    };
    for (const auto& [content, number] : lines) {
        const auto line = ParseLine(content, number);
        const std::string upper = Upper(Trim(content));
        if (upper == "BEGIN:VCARD") {
            if (card) skip(cardStart, "no END:VCARD before the next card");
            card.emplace();
            cardProblem.clear();
            cardStart = number;
            continue;
        }
        if (!card) continue;  // text between cards
        if (upper == "END:VCARD") {
            if (!cardProblem.empty()) skip(cardStart, cardProblem);
            else if (card->firstName.empty() && card->lastName.empty() && card->formattedName.empty() &&
                     card->emailAddresses.empty())
                skip(cardStart, "no name and no e-mail address");
            else result.contacts.push_back(std::move(*card));
            // Moving from *card leaves the optional engaged; without the reset, text after END
            // would still count as part of a card.
            card.reset();
            continue;
        }
        // The first problem is the one kept; the remaining lines matter only for finding the
        // card's end.
        if (!cardProblem.empty()) continue;
        if (!line) {
            cardProblem = "line " + std::to_string(number) + " has no ':'";
            continue;
        }
        if (line->name == "VERSION") {
            const std::string version = Trim(line->value);
            if (version != "2.1" && version != "3.0" && version != "4.0")
                cardProblem = "unknown version \"" + version + "\"";
            continue;
        }
        if (line->name != "N" && line->name != "FN" && line->name != "EMAIL" && line->name != "TEL") continue;
        const std::string decoded = QuotedPrintable(*line) ? DecodeQuotedPrintable(line->value) : line->value;
        // Checked after decoding, because encoded bytes look like plain ASCII before it, and only
        // for the four kept properties, so odd bytes in the value of another property do not cost
        // the card.
        if (!ValidUtf8(decoded)) {
            cardProblem = "line " + std::to_string(number) + " is not UTF-8";
            continue;
        }
        if (line->name == "N") {
            const auto parts = Components(decoded);
            card->lastName = Trim(parts[0]);
            card->firstName = parts.size() > 1 ? Trim(parts[1]) : "";
        } else if (line->name == "FN") {
            card->formattedName = TextValue(*line);
        } else {
            std::string value = TextValue(*line);
            // The value may be written as a URI: "tel:123" is stored as "123". A value that is
            // nothing but the prefix becomes empty and is dropped below.
            if (line->name == "TEL" && Upper(value.substr(0, 4)) == "TEL:") value = value.substr(4);
            if (line->name == "EMAIL" && Upper(value.substr(0, 7)) == "MAILTO:") value = value.substr(7);
            if (value.empty()) continue;
            (line->name == "EMAIL" ? card->emailAddresses : card->phoneNumbers).push_back(value);
        }
    }
    if (card) skip(cardStart, "no END:VCARD");
    return result;
}

}  // namespace device
