/*
 * Brings a test player to a usable state over the service's public interface. The order is fixed
 * by the session: sign-up yields it, and both the script call that creates the player record and
 * the real-time socket need it.
 */
#include "tests/server/support/ScriptPlayer.h"

#include <gtest/gtest.h>

namespace server::testing {

Reply RunScript(std::uint16_t port, const std::string& session, const std::string& script, const Json& data) {
    return PostJson(port, "/api/v1/call",
                    {{"service", "script"}, {"operation", "RUN"}, {"data", {{"scriptName", script}, {"scriptData", data}}}},
                    session);
}

ScriptPlayer SignUpPlayer(std::uint16_t port, const std::string& name, const std::string& language) {
    ScriptPlayer p;
    p.name = name;
    Reply r = PostJson(port, "/api/v1/call",
                       {{"service", "authentication"},
                        {"operation", "AUTHENTICATE"},
                        {"data",
                         {{"authenticationType", "Anonymous"},
                          {"externalId", "installation-of-" + name},
                          {"authenticationToken", ""},
                          {"profileId", ""},
                          {"forceCreate", true},
                          {"userName", name}}}},
                       "");
    Json signedUp = r.json();
    // A failed expectation is recorded but does not stop the function, so the body is printed to
    // explain any later errors.
    EXPECT_EQ(r.status, 200) << signedUp.dump();
    p.id = signedUp["data"]["profileId"];
    p.session = signedUp["data"]["sessionId"];
    Json data = {{"fullProfile", false}, {"userId", p.id}, {"userName", name},  {"country", "dk"},
                 {"language", language}, {"pushTokens", {name + "-device"}}};
    const std::string script = "create/createPlayerData";
    // The record travels as a JSON string inside the JSON request, hence the dump.
    Reply created = RunScript(port, p.session, script, {{"jsondata", data.dump()}});
    EXPECT_EQ(created.status, 200) << script << ": " << created.json().dump();
    p.rtt = std::make_unique<RttSocket>(port, p.session);
    // Skips frames until the connected one appears; a null result means it did not come.
    EXPECT_FALSE(p.rtt->Next([](const Json& f) { return f.value("operation", "") == "CONNECTED"; }).is_null());
    return p;
}

}  // namespace server::testing
