/*
 * Finds a response header by linear scan, comparing lengths first so that strcasecmp sees only
 * equally long names.
 */
#include "platform/net/HttpResponse.h"

#include <strings.h>

namespace net {

std::string HttpResponse::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (key.size() == name.size() && ::strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return {};
}

}  // namespace net
