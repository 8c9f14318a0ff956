// Faults an operator meets, on the real service: a process told to stop drains before it goes,
// a database that cannot be reached and a disk that is full answer as outages (503 with their
// own reason and Retry-After), reads go on where they can, and nothing acknowledged is lost.
#include <pqxx/pqxx>

#include "tests/server/service/ServiceFixture.h"

namespace server::testing {
namespace {

std::string Header(const Reply& reply, const std::string& name) {
    auto it = reply.headers.find(name);
    return it == reply.headers.end() ? "" : it->second;
}

void ExpectOutage(const Reply& reply, int reason, const std::string& retryAfter) {
    EXPECT_EQ(reply.status, 503) << reply.body;
    EXPECT_EQ(reply.json()["status"], 503) << reply.body;
    EXPECT_EQ(reply.json()["reason_code"], reason) << reply.body;
    EXPECT_EQ(Header(reply, "retry-after"), retryAfter);
}

class DrainTest : public ServiceTest {};

// The first step of a graceful stop: /healthz fails, so a balancer takes the process out, while
// every call is still answered (and its connection closed, so a client's next call goes
// elsewhere); then the stop closes each real-time socket with 1001 "going away".
TEST_F(DrainTest, ADrainingProcessFailsItsHealthCheckServesEveryCallThenSaysGoingAway) {
    const SignIn ann = NewPlayer();
    auto socket = RealTimeSocket(ann);
    ASSERT_EQ(Send(port_, Method::Get, "/healthz", "").status, 200);

    service_->Drain();
    const Reply health = Send(port_, Method::Get, "/healthz", "");
    ExpectOutage(health, 50304, "1");
    const Reply call = Call("identity", "LIST", Json::object(), ann.session);
    EXPECT_EQ(call.status, 200) << call.body;
    EXPECT_EQ(Header(call, "connection"), "close");
    EXPECT_TRUE(NewPlayer().created) << "a sign-in is served while draining";
    EXPECT_TRUE(socket->Write("{}"));
    EXPECT_FALSE(socket->Closed());

    service_->Stop();
    EXPECT_FALSE(socket->Read(std::chrono::seconds(3)));
    EXPECT_EQ(socket->CloseCode(), 1001);
    EXPECT_EQ(socket->CloseReason(), "going away");
}

// SQLite on a full disk: the file may not grow (SQLite's own page limit stands in for the disk,
// the same SQLITE_FULL a full disk gives). A write is refused as an outage, reads go on, and
// once there is room again the write goes through; what was stored before is all there.
class FullDiskTest : public ServiceTest {};

TEST_F(FullDiskTest, AWriteOnAFullDiskIsAnOutageAndReadsGoOn) {
    const SignIn ann = NewPlayer();
    const SignIn ben = NewPlayer();
    const Json big = {{"text", std::string(60000, 'x')}};
    auto send = [&] {
        return Call("event", "SEND", {{"toProfileId", ben.profileId}, {"eventType", "note"}, {"eventData", big}},
                    ann.session);
    };
    ASSERT_EQ(send().status, 200);
    const auto pages = service_->Db().Exec("PRAGMA page_count").front()[0].AsInt();
    service_->Db().Exec("PRAGMA max_page_count = " + std::to_string(pages));

    ExpectOutage(send(), 50303, "30");
    const Reply listed = Call("event", "LIST_INCOMING", Json::object(), ben.session);
    ASSERT_EQ(listed.status, 200) << listed.body;
    EXPECT_EQ(listed.json()["data"]["events"].size(), 1u);
    EXPECT_EQ(Call("identity", "LIST", Json::object(), ann.session).status, 200);

    service_->Db().Exec("PRAGMA max_page_count = 1073741823");
    EXPECT_EQ(send().status, 200);
    EXPECT_EQ(Call("event", "LIST_INCOMING", Json::object(), ben.session).json()["data"]["events"].size(), 2u);
}

// PostgreSQL that cannot be reached: the service works on a database of its own on the test
// cluster, which the test closes to every connection (and ends those open) and opens again.
class StoppedDatabaseTest : public ServiceTest {
protected:
    void Configure(ServiceConfig& config) override {
        const char* pg = std::getenv("QUIBBIX_TEST_PG");
        if (!pg || !*pg) return;
        admin_ = pg;
        database_ = "qb_outage_" + store::AccountStore::NewId();
        Admin("CREATE DATABASE " + database_);
        // The address with the database's name in place of the test cluster's own.
        const std::size_t query = admin_.find('?');
        const std::size_t slash = admin_.rfind('/', query);
        config.databaseUrl = admin_.substr(0, slash + 1) + database_ + admin_.substr(query);
        config.relistenPauseMs = 50;
    }
    void SetUp() override {
        if (!std::getenv("QUIBBIX_TEST_PG") || !*std::getenv("QUIBBIX_TEST_PG"))
            GTEST_SKIP() << "QUIBBIX_TEST_PG is not set";
        ServiceTest::SetUp();
    }
    void TearDown() override {
        ServiceTest::TearDown();
        if (!database_.empty()) Admin("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
    }

    void Admin(const std::string& sql) {
        pqxx::connection connection(admin_);
        pqxx::nontransaction work(connection);
        work.exec(sql);
    }
    void Close() {
        Admin("ALTER DATABASE " + database_ + " ALLOW_CONNECTIONS false");
        Admin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + database_ + "'");
    }
    void Open() { Admin("ALTER DATABASE " + database_ + " ALLOW_CONNECTIONS true"); }

    std::string admin_, database_;
};

TEST_F(StoppedDatabaseTest, CallsAnswerAnOutageWhileTheDatabaseIsAwayAndNothingStoredIsLost) {
    const SignIn ann = NewPlayer();
    const SignIn ben = NewPlayer();
    auto send = [&](int n) {
        return Call("event", "SEND", {{"toProfileId", ben.profileId}, {"eventType", "note"}, {"eventData", {{"n", n}}}},
                    ann.session);
    };
    ASSERT_EQ(send(1).status, 200);

    Close();
    ExpectOutage(send(2), 50302, "1");
    ExpectOutage(Call("event", "LIST_INCOMING", Json::object(), ben.session), 50302, "1");
    ExpectOutage(Authenticate({{"authenticationType", "Anonymous"},
                               {"externalId", "install-away-abcdefgh"},
                               {"forceCreate", true}}),
                 50302, "1");
    EXPECT_EQ(Send(port_, Method::Get, "/healthz", "").status, 200) << "the process itself is well";

    Open();
    Reply after;
    for (int i = 0; i < 200 && (after = send(3)).status != 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(after.status, 200) << after.body;
    const Json events = Call("event", "LIST_INCOMING", Json::object(), ben.session).json()["data"]["events"];
    ASSERT_EQ(events.size(), 2u) << events.dump();
    EXPECT_EQ(events[0]["eventData"]["n"], 1);
    EXPECT_EQ(events[1]["eventData"]["n"], 3);
}

}  // namespace
}  // namespace server::testing
