// Two service processes on one PostgreSQL database; the second loses its listening connection
// (its backend is terminated) and changes are committed on the first while it is down. Those
// notifications never reach the second, so after it has listened again it must not serve the
// rank or the session it held in memory from before.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "server/scripts/Leaderboards.h"
#include "server/service/GameScripts.h"
#include "server/service/Service.h"
#include "server/store/Store.h"
#include "tests/server/support/ScriptPlayer.h"

namespace server::scripts::testing {
namespace {

using server::testing::Json;
using server::testing::Method;

class ListenerReconnectTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* pg = std::getenv("QUIBBIX_TEST_PG");
        if (!pg || !*pg) GTEST_SKIP() << "QUIBBIX_TEST_PG is not set";
        schema_ = "relisten_" + store::AccountStore::NewId();
        folder_ = std::filesystem::temp_directory_path() / ("quibbix-" + schema_);
        for (int i = 0; i < 2; ++i) {
            ServiceConfig config;
            config.listen = "127.0.0.1:0";
            config.databaseUrl = pg;
            config.databaseSchema = schema_;
            config.dataDir = (folder_ / std::to_string(i)).string();
            config.threads = 2;
            config.logLevel = "warn";
            config.passwordHash.opsLimit = 1;
            config.passwordHash.memLimitBytes = 8192;
            config.bots.enabled = false;
            services_.push_back(std::make_unique<Service>(config));
            RegisterGameScripts(services_.back()->Scripts());
            ports_.push_back(services_.back()->Start());
        }
    }

    void TearDown() override {
        if (services_.empty()) return;
        services_[0]->Db().Transact([&](store::Tx& tx) { tx.ExecScript("DROP SCHEMA \"" + schema_ + "\" CASCADE"); });
        for (auto& service : services_) service->Stop();
        services_.clear();
        std::filesystem::remove_all(folder_);
    }

    int Status(int on, const std::string& session) {
        Json body = {{"service", "identity"}, {"operation", "LIST"}, {"data", Json::object()}};
        return server::testing::Send(ports_[on], Method::Post, "/api/v1/call", body.dump(),
                                     {{"Authorization", "Bearer " + session}})
            .status;
    }

    Json DayPoints(int on, const server::testing::ScriptPlayer& p) {
        auto reply = server::testing::RunScript(ports_[on], p.session, "read/getInitialDataNew", {{"playerId", p.id}});
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.json()["data"]["response"]["@rankPoints"][0];
    }

    // Terminates the backend of the second process's listening connection and returns once it
    // is gone. A channel of its own names that connection among every other test's listeners.
    void CutSecondListener() {
        const std::string probe = "probe_" + store::AccountStore::NewId();
        const auto id = services_[1]->Db().Listen(probe, [](const std::string&) {});
        auto rows = services_[0]->Db().Exec(
            "SELECT pid FROM pg_stat_activity WHERE query LIKE $1 AND pid <> pg_backend_pid()", {"%" + probe + "%"});
        ASSERT_EQ(rows.size(), 1u);
        auto done = services_[0]->Db().Exec("SELECT pg_terminate_backend(CAST($1 AS INTEGER), 5000) AS done",
                                            {rows.front()["pid"].AsInt()});
        ASSERT_EQ(done.front()["done"].AsInt(), 1);
        services_[1]->Db().Unlisten(id);
    }

    std::string schema_;
    std::filesystem::path folder_;
    std::vector<std::unique_ptr<Service>> services_;
    std::vector<std::uint16_t> ports_;
};

TEST_F(ListenerReconnectTest, RanksAndRevocationsMissedWhileDownAreReadAfresh) {
    auto ann = server::testing::SignUpPlayer(ports_[0], "Ann", "en");
    auto cat = server::testing::SignUpPlayer(ports_[0], "Cat", "en");
    ann.rtt.reset();
    cat.rtt.reset();
    // The second process holds Ann's empty day board and Cat's session in memory.
    EXPECT_EQ(DayPoints(1, ann), "---");
    ASSERT_EQ(Status(1, cat.session), 200);

    auto reconnected = std::make_shared<std::promise<void>>();
    const auto watch = services_[1]->Db().OnReconnected([reconnected, once = std::make_shared<std::once_flag>()] {
        std::call_once(*once, [&] { reconnected->set_value(); });
    });
    CutSecondListener();
    // Committed on the first process while the second is not listening.
    services_[0]->Db().Transact([&](store::Tx& tx) {
        Leaderboards::AddPoints(tx, ann.id, 7, std::chrono::system_clock::now(), 1000);
    });
    ASSERT_EQ(server::testing::Send(ports_[0], Method::Post, "/api/v1/call",
                                    Json{{"service", "authentication"}, {"operation", "LOGOUT"}, {"data", Json::object()}}
                                        .dump(),
                                    {{"Authorization", "Bearer " + cat.session}})
                  .status,
              200);

    ASSERT_EQ(reconnected->get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready)
        << "the second process never listened again";
    services_[1]->Db().Unlisten(watch);
    EXPECT_EQ(DayPoints(1, ann), 7);
    EXPECT_EQ(Status(1, cat.session), 401);

    // And it hears the next change again.
    services_[0]->Db().Transact([&](store::Tx& tx) {
        Leaderboards::AddPoints(tx, ann.id, 3, std::chrono::system_clock::now(), 1001);
    });
    Json points;
    for (int attempt = 0; attempt < 200 && points != 10; ++attempt) {
        points = DayPoints(1, ann);
        if (points != 10) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(points, 10);
}

// A frame sent while the second process was not listening is lost; once it listens again
// every socket it holds is told so, and nothing is said to the sockets of the first.
TEST_F(ListenerReconnectTest, EverySocketOfTheProcessThatListensAgainIsToldToReadAgain) {
    auto ann = server::testing::SignUpPlayer(ports_[0], "Ann", "en");
    auto cat = server::testing::SignUpPlayer(ports_[0], "Cat", "en");
    server::testing::RttSocket onSecond(ports_[1], ann.session);
    ASSERT_FALSE(onSecond.Next([](const Json& f) { return f["operation"] == "CONNECTED"; }).is_null());
    auto reconnected = std::make_shared<std::promise<void>>();
    const auto watch = services_[1]->Db().OnReconnected([reconnected, once = std::make_shared<std::once_flag>()] {
        std::call_once(*once, [&] { reconnected->set_value(); });
    });
    CutSecondListener();
    ASSERT_EQ(reconnected->get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    services_[1]->Db().Unlisten(watch);
    const auto isResync = [](const Json& f) { return f["service"] == "rtt" && f["operation"] == "RESYNC"; };
    EXPECT_FALSE(onSecond.Next(isResync).is_null());
    EXPECT_TRUE(cat.rtt->Next(isResync, std::chrono::milliseconds(300)).is_null());
}

}  // namespace
}  // namespace server::scripts::testing
