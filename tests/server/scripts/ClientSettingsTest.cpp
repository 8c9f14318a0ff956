// The news version, the minimum app version and the lead error travel from the service's
// settings file (or the environment variables that override it) to the sign-in reply.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "ProtocolClient.h"
#include "server/service/ConfigFile.h"
#include "server/service/GameScripts.h"
#include "server/service/Service.h"
#include "server/store/Store.h"

namespace server::scripts::testing {
namespace {

// Each test gets a folder of its own under the system's temporary directory, named with a fresh id
// so that parallel or repeated runs don't share files. Start must come before InitialData, which
// sends its calls to the port that Start stored.
class ClientSettings : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("quibbix-client-settings-" + store::AccountStore::NewId());
        std::filesystem::create_directories(folder_);
    }

    void TearDown() override {
        // The environment belongs to the whole process, so a variable left set here would override
        // the settings of any service that a later test starts.
        for (const char* name : kVariables) ::unsetenv(name);
        std::filesystem::remove_all(folder_);
    }

    // A service started from this settings file; the environment is read as it registers the scripts.
    std::unique_ptr<Service> Start(const std::string& toml) {
        const auto path = folder_ / "quibbix.toml";
        std::ofstream(path) << toml;
        ServiceConfig config;
        // The file is applied first and the fields below are assigned after it, so the test's own
        // port, folder and hashing costs hold whatever the file says.
        ConfigFile::Apply(path.string(), config);
        // Port 0 lets the system pick a free port; the one really bound is what Start returns
        // below.
        config.listen = "127.0.0.1:0";
        // The counter gives the folders 0, 1, 2 and so on, so a service never opens data left by
        // the one before it.
        config.dataDir = (folder_ / std::to_string(services_++)).string();
        config.databaseUrl = "";
        config.threads = 2;
        config.logLevel = "warn";
        config.passwordHash.opsLimit = 1;
        // 8 << 20 is 8,388,608 bytes, or 8 MiB.
        config.passwordHash.memLimitBytes = 8 << 20;
        auto service = std::make_unique<Service>(config);
        RegisterGameScripts(service->Scripts());
        port_ = service->Start();
        return service;
    }

    Json InitialData() {
        Reply signIn = PostJson(port_, "/api/v1/call",
                                {{"service", "authentication"},
                                 {"operation", "AUTHENTICATE"},
                                 {"data",
                                  {{"authenticationType", "Anonymous"},
                                   {"externalId", "installation-" + store::AccountStore::NewId()},
                                   {"forceCreate", true}}}},
                                "");
        // EXPECT is used because gtest's ASSERT macros return without a value and so compile only
        // in void functions. A failed sign-in is therefore reported, but the code still goes on to
        // read the body.
        EXPECT_EQ(signIn.status, 200) << signIn.body.dump();
        const std::string profileId = signIn.body["data"]["profileId"];
        Reply reply = PostJson(port_, "/api/v1/call",
                               {{"service", "script"},
                                {"operation", "RUN"},
                                {"data",
                                 {{"scriptName", "read/getInitialDataNew"},
                                  {"scriptData", {{"playerId", profileId}}}}}},
                               signIn.body["data"]["sessionId"]);
        EXPECT_EQ(reply.status, 200) << reply.body.dump();
        return reply.body["data"]["response"];
    }

    // The order matters: the test pairs these names by index with the messages, android and lead
    // values of each case.
    static constexpr const char* kVariables[] = {"QUIBBIX_MESSAGES_VERSION", "QUIBBIX_ANDROID_VERSION",
                                                 "QUIBBIX_LEAD_ERROR"};
    std::filesystem::path folder_;
    int services_ = 0;
    std::uint16_t port_ = 0;
};

TEST_F(ClientSettings, SettingsFileReachesTheInitialDataAndTheEnvironmentOverridesIt) {
    const std::string file = "[client]\nmessages_version = 7\nandroid_version = 312\nlead_error = \"true\"\n";
    struct Case {
        const char* what;
        std::string toml;
        const char* messages;  // QUIBBIX_MESSAGES_VERSION, nullptr when unset
        const char* android;
        const char* lead;
        int messagesVersion;
        int androidVersion;
        std::string leadError;
    } cases[] = {
        {"defaults", "", nullptr, nullptr, nullptr, 1, 1, "false"},
        {"file", file, nullptr, nullptr, nullptr, 7, 312, "true"},
        {"environment over file", file, "9", "400", "maintenance", 9, 400, "maintenance"},
        {"one variable", file, nullptr, "401", nullptr, 7, 401, "true"},
        {"unreadable number", file, "nine", nullptr, nullptr, 7, 312, "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const char* values[] = {c.messages, c.android, c.lead};
        for (int i = 0; i < 3; ++i) {
            // Unsetting matters as much as setting. Without it the "one variable" case would still
            // see 9 and "maintenance" from the case before, instead of 7 and "true" from the file.
            // The last argument of setenv, 1, replaces a value that is already there.
            if (values[i]) ::setenv(kVariables[i], values[i], 1);
            else ::unsetenv(kVariables[i]);
        }
        // The variables must be in place by now, since a change made after the scripts are
        // registered would not reach this service.
        auto service = Start(c.toml);
        Json reply = InitialData();
        EXPECT_EQ(reply["@messagesVersion"], c.messagesVersion);
        EXPECT_EQ(reply["@androidVersion"], c.androidVersion);
        // The lead error is compared as text, so "true" from the file stays a string and doesn't
        // become a JSON boolean, while both versions are compared as numbers.
        EXPECT_EQ(reply["@leadError"], c.leadError);
        service->Stop();
    }
}

}  // namespace
}  // namespace server::scripts::testing
