#pragma once
// A player of the service's integration tests: signed up over HTTP on 127.0.0.1, with its player
// record and its real-time channel. Failed steps are reported as test failures.

#include <cstdint>
#include <memory>
#include <string>

#include "tests/server/support/TestClient.h"

namespace server::testing {

struct ScriptPlayer {
    std::string name, id, session;
    std::unique_ptr<RttSocket> rtt;
};

// A script call of `session`, as the client sends it.
Reply RunScript(std::uint16_t port, const std::string& session, const std::string& script, const Json& data);

// Signs `name` up anonymously, creates its player record in `language` (country "dk", push token
// "<name>-device") and opens its real-time channel, waiting until it is connected.
ScriptPlayer SignUpPlayer(std::uint16_t port, const std::string& name, const std::string& language);

}  // namespace server::testing
