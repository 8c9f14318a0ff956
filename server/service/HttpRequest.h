#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace server {

// One HTTP request as the service's handlers see it (no Beast types): the path is already split
// from the query and the query is decoded.
struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string target;  // as sent: path and query, still encoded
    std::string path;    // the raw (still percent-encoded) path part of target
    std::map<std::string, std::string> query;    // decoded names and values
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string clientAddress;
    std::uint64_t connection = 0;  // which connection it came on (from 1); 0: none

    // "" when absent. name in lower case.
    std::string Header(const std::string& name) const;
    // The token of "Authorization: <scheme> <token>" when the scheme matches (any case); "".
    std::string AuthorizationToken(const std::string& scheme) const;
    std::string Query(const std::string& name) const;
};

}  // namespace server
