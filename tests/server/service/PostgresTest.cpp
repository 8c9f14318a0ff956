/*
 * Runs two Service instances against one PostgreSQL schema and checks that what is done through
 * one shows up through the other: ended sessions, events, pushes and file access rows. SetUp gives
 * each test a new schema and each instance a data folder of its own, so rows are shared while
 * files are not. Requests go over HTTP to the port at the chosen index, 0 or 1, which is how a
 * test picks the process. The tests are skipped when the database address is not in the
 * environment.
 */
#include <chrono>
#include <thread>

#include "server/service/PushRelay.h"
#include "server/store/AccountStore.h"
#include "tests/server/service/ServiceFixture.h"

namespace server::testing {
namespace {

// Two service processes on one PostgreSQL database, as behind a load balancer: what one of them
// sends reaches the sockets held by the other.
class PostgresTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* url = std::getenv("QUIBBIX_TEST_PG");
        // The skip returns from SetUp at once and the test body does not run, but GoogleTest still
        // calls TearDown, with services_ empty.
        if (!url || !*url) GTEST_SKIP() << "QUIBBIX_TEST_PG is not set";
        // A new id for each test keeps its schema and its folder apart from those of other runs on
        // the same server.
        schema_ = "svc_" + store::AccountStore::NewId();
        folder_ = std::filesystem::temp_directory_path() / ("quibbix-pg-service-" + schema_);
        std::filesystem::create_directories(folder_);
        for (int i = 0; i < 2; ++i) {
            ServiceConfig config;
            // Port 0 lets the system pick a free port. Start returns the one in use, and it is
            // stored at the same index as its service.
            config.listen = "127.0.0.1:0";
            config.databaseUrl = url;
            config.databaseSchema = schema_;
            // Separate folders, "0" and "1", so an uploaded file lies only with the process that
            // took it.
            config.dataDir = (folder_ / std::to_string(i)).string();
            config.threads = 2;
            config.pushAppId = "test-push-app";
            config.logLevel = "warn";
            config.passwordHash.opsLimit = 1;
            config.passwordHash.memLimitBytes = 8192;
            services_.push_back(std::make_unique<Service>(config));
            ports_.push_back(services_.back()->Start());
        }
    }

    void TearDown() override {
        // After a skipped SetUp there is no service to index and nothing to drop.
        if (services_.empty()) return;
        // The drop borrows the first service's database, so it has to come before the services are
        // destroyed. CASCADE takes the tables in the schema with it.
        services_[0]->Db().Transact([&](store::Tx& tx) { tx.ExecScript("DROP SCHEMA \"" + schema_ + "\" CASCADE"); });
        // The services go before their folder does, so none is still running on files being
        // removed.
        services_.clear();
        std::filesystem::remove_all(folder_);
    }

    // Posts one operation to process `on`; an empty session sends no Authorization header. A
    // status other than 200 fails the test but does not stop it, and the body is parsed
    // regardless, so calls expected to be refused use Send directly.
    Json Call(int on, const std::string& service, const std::string& operation, const Json& data,
              const std::string& session = "") {
        Json body = {{"service", service}, {"operation", operation}, {"data", data}};
        std::map<std::string, std::string> headers;
        if (!session.empty()) headers["Authorization"] = "Bearer " + session;
        auto reply = Send(ports_[on], Method::Post, "/api/v1/call", body.dump(), headers);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.json();
    }

    std::string schema_;
    std::filesystem::path folder_;
    std::vector<std::unique_ptr<Service>> services_;
    // Parallel to services_: ports_[i] belongs to services_[i].
    std::vector<std::uint16_t> ports_;
};

// Each process keeps sessions in memory; ending one, or deleting its profile, on one process is
// refused on the other as soon as the store's notification arrives (within moments).
TEST_F(PostgresTest, ASessionEndedOnOneProcessIsRefusedByTheOther) {
    auto signIn = [&](const std::string& installation) {
        auto json = Call(0, "authentication", "AUTHENTICATE",
                         {{"authenticationType", "Anonymous"}, {"externalId", installation}, {"forceCreate", true}});
        return std::string(json["data"]["sessionId"]);
    };
    // Goes through Send because 401 is an expected answer here, while Call would count it as a
    // failure.
    auto statusOnSecond = [&](const std::string& session) {
        Json body = {{"service", "identity"}, {"operation", "LIST"}, {"data", Json::object()}};
        return Send(ports_[1], Method::Post, "/api/v1/call", body.dump(), {{"Authorization", "Bearer " + session}})
            .status;
    };
    // Polls up to 100 times with 10 ms pauses, so it allows at least a second. It returns the
    // attempt that was refused, 0 if the first one was, or -1 if none was; callers therefore test
    // for 0 or more.
    auto refusedSoon = [&](const std::string& session) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (statusOnSecond(session) == 401) return attempt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    };
    const std::string loggedOut = signIn("install-ann-pg-s");
    const std::string deleted = signIn("install-bob-pg-s");
    const std::string kept = signIn("install-cat-pg-s");
    // The second process must have accepted the sessions before they end. Otherwise it could meet
    // a session for the first time after its end and refuse it without any notification being
    // needed.
    for (const auto* session : {&loggedOut, &deleted, &kept}) ASSERT_EQ(statusOnSecond(*session), 200);  // now cached

    Call(0, "authentication", "LOGOUT", Json::object(), loggedOut);
    EXPECT_GE(refusedSoon(loggedOut), 0);
    Call(0, "account", "DELETE", Json::object(), deleted);
    EXPECT_GE(refusedSoon(deleted), 0);
    // The untouched session shows that the refusals above concern the ended sessions and not
    // whatever the second process had in memory.
    EXPECT_EQ(statusOnSecond(kept), 200);
}

TEST_F(PostgresTest, EventsAndPushesCrossBetweenProcesses) {
    // Returns the profile id and then the session id. Ann signs in on process 0 and Bob on process
    // 1.
    auto signIn = [&](int on, const std::string& installation) {
        auto json = Call(on, "authentication", "AUTHENTICATE",
                         {{"authenticationType", "Anonymous"}, {"externalId", installation}, {"forceCreate", true}});
        return std::pair<std::string, std::string>(json["data"]["profileId"], json["data"]["sessionId"]);
    };
    auto [annId, annSession] = signIn(0, "install-ann-pg-1");
    auto [bobId, bobSession] = signIn(1, "install-bob-pg-1");
    // A session made on one process works on the other.
    Call(1, "identity", "LIST", Json::object(), annSession);

    TestSocket annOnFirst(ports_[0], "/api/v1/rtt", "Bearer " + annSession);
    TestSocket annOnSecond(ports_[1], "/api/v1/rtt", "Bearer " + annSession);
    // Both sockets must be connected before anything is sent, or an event could reach them as a
    // stored one on connect instead of crossing live between the processes.
    ASSERT_TRUE(annOnFirst.ReadUntil("rtt", "CONNECTED"));
    ASSERT_TRUE(annOnSecond.ReadUntil("rtt", "CONNECTED"));

    // PostgreSQL by default keeps a NOTIFY payload under 8000 bytes, so these 9000 could not go
    // whole in one. The loop below checks that the length arrives intact.
    Call(1, "event", "SEND", {{"toProfileId", annId}, {"eventType", "nudge"}, {"eventData", {{"big", std::string(9000, 'b')}}}},
         bobSession);
    Call(1, "event", "SEND", {{"toProfileId", annId}, {"eventType", "small"}, {"eventData", Json::object()}}, bobSession);
    // Each socket is read in sending order, the big event and then the small one, so a large event
    // must neither get lost nor be overtaken.
    for (auto* socket : {&annOnFirst, &annOnSecond}) {
        auto big = socket->ReadUntil("event", "NEW_EVENT");
        ASSERT_TRUE(big);
        EXPECT_EQ((*big)["data"]["eventData"]["big"].get<std::string>().size(), 9000u);
        auto small = socket->ReadUntil("event", "NEW_EVENT");
        ASSERT_TRUE(small);
        EXPECT_EQ((*small)["data"]["eventType"], "small");
    }

    std::string key(48, 'd');
    // The device listens on process 0 while the notification is posted to process 1, so the push
    // has to cross as well.
    TestSocket device(ports_[0], "/api/v1/push", "Device " + key);
    ASSERT_TRUE(device.ReadUntil("push", "CONNECTED"));
    // The sender never handles the device key; it addresses the push id computed from that key.
    Json push = {{"app_id", "test-push-app"},
                 {"contents", {{"en", "your move"}}},
                 {"include_player_ids", {PushRelay::PushIdOf(key)}}};
    auto reply = Send(ports_[1], Method::Post, "/api/v1/notifications", push.dump(),
                      {{"Authorization", "Bearer " + bobSession}});
    ASSERT_EQ(reply.status, 200) << reply.body;
    auto frame = device.ReadUntil("push", "NOTIFICATION");
    ASSERT_TRUE(frame);
    EXPECT_EQ((*frame)["data"]["contents"]["en"], "your move");
}

TEST_F(PostgresTest, FilesAndAccountDeletionOnPostgres) {
    auto json = Call(0, "authentication", "AUTHENTICATE",
                     {{"authenticationType", "Anonymous"}, {"externalId", "install-pg-files"}, {"forceCreate", true}});
    std::string session = json["data"]["sessionId"];
    std::string png = PngBytes();
    for (const char* query : {"?shareable=false", "?shareable=true"}) {  // the second replaces the first
        // The encoded slash keeps "../me" a single path segment, so it is a file name here and not
        // a step up the tree. The download below also encodes the dots, and both spellings decode
        // to the same name.
        auto upload = Send(ports_[0], Method::Put, std::string("/api/v1/files/userPictures/..%2Fme") + query, png,
                           {{"Authorization", "Bearer " + session}});
        ASSERT_EQ(upload.status, 200) << upload.body;
    }
    std::string location = json["data"]["profileId"].get<std::string>() + "/userPictures/%2E%2E%2Fme";
    // Shareable now, so anyone downloads it (from the process that holds the file).
    EXPECT_EQ(Send(ports_[0], Method::Get, "/downloader/" + location, "").body, png);
    // Deletion is asked of process 1 although the file lies with process 0. The download is
    // checked straight afterwards, with no polling as there is for sessions.
    Call(1, "account", "DELETE", Json::object(), session);
    EXPECT_EQ(Send(ports_[0], Method::Get, "/downloader/" + location, "").status, 404);
    // The schema is new for this test, so the count covers just the file uploaded above; zero
    // means its access row went with the account.
    auto rows = services_[0]->Db().Exec("SELECT count(*) AS n FROM service_file_access");
    EXPECT_EQ(rows.front()["n"].AsInt(), 0);
}

}  // namespace
}  // namespace server::testing
