/*
 * Turns typed text into the one spelling under which an address is stored and compared, or rejects
 * it.
 */
#include "server/service/EmailAddress.h"

#include <algorithm>
#include <cctype>

namespace server {

std::optional<std::string> EmailAddress::Normalize(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t");
    std::size_t last = text.find_last_not_of(" \t");
    // Empty or all-blank text gives npos for both searches, so this must precede the substr.
    if (first == std::string::npos) return std::nullopt;
    std::string address = text.substr(first, last - first + 1);
    if (address.size() > 254) return std::nullopt;
    std::transform(address.begin(), address.end(), address.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::size_t at = address.find('@');
    // Requires exactly one '@' with something before it.
    if (at == 0 || at == std::string::npos || address.find('@', at + 1) != std::string::npos) {
        return std::nullopt;
    }
    std::string domain = address.substr(at + 1);
    std::size_t dot = domain.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == domain.size()) return std::nullopt;
    for (unsigned char c : address) {
        if (c <= 0x20 || c == 0x7f || c == '<' || c == '>' || c == ',' || c == ';' || c == '"' ||
            c == '(' || c == ')' || c == '\\') {
            return std::nullopt;
        }
    }
    return address;
}

}  // namespace server
