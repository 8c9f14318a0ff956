#pragma once
// The clients of the protocol tests: JSON calls over HTTP and the real-time WebSocket, both on
// 127.0.0.1 (compiled once in tests/server/support).
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/server/support/TestClient.h"

namespace server::scripts::testing {

using Json = nlohmann::ordered_json;
using server::testing::RttSocket;

struct Reply {
    int status = 0;
    Json body;
};

inline Reply PostJson(std::uint16_t port, const std::string& target, const Json& body, const std::string& session) {
    auto reply = server::testing::PostJson(port, target, body, session);
    return {reply.status, reply.json()};
}

}  // namespace server::scripts::testing
