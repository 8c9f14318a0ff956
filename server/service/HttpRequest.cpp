/*
 * Looks up headers and query values by exact name, with "" standing for absent, and extracts the
 * token from the authorization header.
 */
#include "server/service/HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace server {

std::string HttpRequest::Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

std::string HttpRequest::AuthorizationToken(const std::string& scheme) const {
    std::string value = Header("authorization");
    // Needs the scheme, a blank and at least one more character: for "Bearer" that is 8 or more.
    // Testing the size first keeps the index and the std::equal below within the value.
    if (value.size() <= scheme.size() + 1 || value[scheme.size()] != ' ') return {};
    bool sameScheme = std::equal(scheme.begin(), scheme.end(), value.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
    if (!sameScheme) return {};
    std::string token = value.substr(scheme.size() + 1);
    while (!token.empty() && token.front() == ' ') token.erase(token.begin());
    while (!token.empty() && token.back() == ' ') token.pop_back();
    return token;
}

std::string HttpRequest::Query(const std::string& name) const {
    auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
}

}  // namespace server
