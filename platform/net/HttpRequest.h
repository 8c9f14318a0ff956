#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace net {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";  // any method name: GET, POST, PUT, DELETE, ...
    std::string url;             // absolute http:// or https:// address
    Headers headers;             // added as given; Host, User-Agent and Content-Length are set
    std::string body;
    std::chrono::milliseconds timeout{15000};  // the whole exchange, connection included
};

}  // namespace net
