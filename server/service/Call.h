#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace server {

// One operation of POST /api/v1/call as its handler sees it.
struct Call {
    const nlohmann::ordered_json& data;  // the request's "data" (an object)
    std::string profileId;               // the caller; "" when the operation needs no session
    std::string sessionHash;             // hash of the caller's session token
    std::string clientAddress;
    mutable std::string script;  // the script a "script/RUN" runs, for the call's log line
};

}  // namespace server
