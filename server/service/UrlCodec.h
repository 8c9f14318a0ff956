#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// Percent-encoding as the service uses it for paths, queries, forms and HTML.
class UrlCodec {
public:
    // nullopt for a malformed escape. plusIsSpace for query strings and forms.
    static std::optional<std::string> Decode(std::string_view text, bool plusIsSpace = false);
    // Every byte outside A-Z a-z 0-9 - _ ~ becomes %XX (so "." and "/" are escaped too: an encoded
    // name is always one path segment and never a dot segment).
    static std::string EncodeSegment(std::string_view text);
    // "a=1&b=x%20y" -> {a:1, b:"x y"}; nullopt for a malformed escape. The first of repeated
    // names wins.
    static std::optional<std::map<std::string, std::string>> ParseForm(std::string_view text);
    static std::string EscapeHtml(std::string_view text);
};

}  // namespace server
