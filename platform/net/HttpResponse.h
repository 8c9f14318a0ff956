#pragma once

#include "platform/net/HttpRequest.h"

#include <string>

namespace net {

struct HttpResponse {
    int status = 0;     // the HTTP status; 0 when no answer arrived
    Headers headers;
    std::string body;
    std::string error;  // why no answer arrived ("" when one did)
    bool timedOut = false;

    bool Answered() const { return error.empty(); }
    // The first header of that name, compared without regard to case; "" when absent.
    std::string Header(const std::string& name) const;
};

}  // namespace net
