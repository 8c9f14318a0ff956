#pragma once
// A small reader of vCard files (versions 2.1, 3.0 and 4.0) as address books export them:
// several cards per file, folded lines (CRLF or LF followed by a blank or tab), property groups
// ("item1.EMAIL"), backslash escapes, and the quoted-printable names (with soft line breaks)
// of older exporters. Only what the app shows is kept: the structured name (N), the formatted
// name (FN), e-mail addresses and phone numbers, in the order the card gives them.
//
// A card that cannot be read whole (no END, a line without a colon, text that is not UTF-8, an
// unknown version) is skipped and named in `problems`; the cards around it are still read.

#include <string>
#include <string_view>
#include <vector>

namespace device {

struct VCardContact {
    std::string firstName;      // N's given name
    std::string lastName;       // N's family name
    std::string formattedName;  // FN
    std::vector<std::string> emailAddresses;
    std::vector<std::string> phoneNumbers;

    bool operator==(const VCardContact&) const = default;
};

struct VCardReadResult {
    std::vector<VCardContact> contacts;
    std::vector<std::string> problems;  // one line per skipped card: where and why
};

// `source` names the text in the problem lines (a file name).
VCardReadResult ReadVCards(std::string_view text, std::string_view source = "");

}  // namespace device
