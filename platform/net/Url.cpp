/*
 * Splits an absolute address into scheme, host, port and target, and builds the Host header from
 * those parts. Parse cuts the text from left to right and gives up at the first rule it breaks.
 * After the scheme, "Host:8080?q=1#top" gives host "host", port "8080" and target "/?q=1".
 */
#include "platform/net/Url.h"

#include <algorithm>
#include <cctype>

namespace net {

namespace {

std::string ToLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string DefaultPort(const std::string& scheme) {
    return (scheme == "https" || scheme == "wss") ? "443" : "80";
}

// Refusing these bytes keeps line breaks in an address out of the request that is built from it.
// Bytes from 0x80 up pass.
bool HasControlOrSpace(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

bool IsPort(std::string_view text) {
    if (text.empty() || text.size() > 5) return false;
    if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    // At most five digits are left by now, so stoi cannot fail or overflow; 0 and 65536 are then
    // refused by range.
    const int value = std::stoi(std::string(text));
    return value > 0 && value <= 65535;
}

}  // namespace

std::string Url::HostHeader() const {
    // Parse strips the brackets, so a colon in the host is the sign to put them back.
    const bool ipv6 = host.find(':') != std::string::npos;
    std::string out = ipv6 ? "[" + host + "]" : host;
    if (port != DefaultPort(scheme)) out += ":" + port;
    return out;
}

std::optional<Url> Url::Parse(std::string_view text) {
    if (HasControlOrSpace(text)) return std::nullopt;
    const auto schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    Url url;
    url.scheme = ToLower(text.substr(0, schemeEnd));
    if (url.scheme != "http" && url.scheme != "https" && url.scheme != "ws" && url.scheme != "wss")
        return std::nullopt;

    std::string_view rest = text.substr(schemeEnd + 3);
    const auto pathStart = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, pathStart);
    std::string_view target =
        pathStart == std::string_view::npos ? std::string_view("/") : rest.substr(pathStart);
    if (authority.find('@') != std::string_view::npos) return std::nullopt;  // no user info

    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        // "[a:b]:81" has its closing bracket at index 4, so the host is the 3 characters "a:b" and
        // after is ":81".
        url.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            port = after.substr(1);
            if (!IsPort(port)) return std::nullopt;
        }
    } else {
        const auto colon = authority.rfind(':');
        // Without a colon the count is npos, which takes the whole authority. A bare trailing
        // colon leaves an empty port, which IsPort refuses.
        url.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
            if (!IsPort(port)) return std::nullopt;
        }
    }
    if (url.host.empty()) return std::nullopt;
    url.host = ToLower(url.host);
    url.port = port.empty() ? DefaultPort(url.scheme) : std::string(port);

    // A fragment never goes on the wire; a query without a path gets the root path.
    const auto hash = target.find('#');
    target = target.substr(0, hash);
    url.target = std::string(target);
    // A target of only "#top" is empty at this point and becomes "/".
    if (url.target.empty() || url.target.front() != '/') url.target = "/" + url.target;
    return url;
}

}  // namespace net
