#pragma once
// An absolute http, https, ws or wss address split into the parts a connection needs.

#include <optional>
#include <string>
#include <string_view>

namespace net {

struct Url {
    std::string scheme;  // "http", "https", "ws" or "wss", lower case
    std::string host;    // without brackets for an IPv6 literal
    std::string port;    // explicit, or the scheme's default
    std::string target;  // path and query, at least "/"

    bool Secure() const { return scheme == "https" || scheme == "wss"; }
    // The Host header: the host, with the port when it is not the scheme's default.
    std::string HostHeader() const;

    // Nothing for an unknown scheme, a missing host, a bad port or a control character.
    static std::optional<Url> Parse(std::string_view text);
};

}  // namespace net
