#pragma once

#include <optional>
#include <string>

namespace server {

// E-mail addresses as identities: trimmed and in lower case, so one mailbox is one identity.
class EmailAddress {
public:
    // nullopt unless the text looks like local@domain.tld (no blanks, at most 254 bytes).
    static std::optional<std::string> Normalize(const std::string& text);
};

}  // namespace server
