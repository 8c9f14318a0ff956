/*
 * Starts one Service for each test and gives the tests helpers that talk to it over HTTP and
 * sockets. SetUp fills config_, lets a suite change it through Configure, constructs the service,
 * hands it to BeforeStart and keeps the port that Start returns; the helpers send to that port.
 * Call packs its arguments into a JSON body for Raw, and the sign-in helpers build on Call and
 * return the session that later calls pass back. The service's clock reads nowMs_, so a test makes
 * time pass by changing that field.
 */
#pragma once

// A real service on loopback for the integration tests; the clients are in tests/server/support.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/service/Service.h"
#include "server/store/AccountStore.h"
#include "server/store/Tx.h"
#include "tests/server/support/Pictures.h"
#include "tests/server/support/TestClient.h"

namespace server::testing {

// The result of an anonymous sign-in; empty strings and false when the service answered with a
// status other than 200.
struct SignIn {
    std::string profileId;
    std::string session;
    bool created = false;
};

// A fresh service on SQLite in a temporary folder for each test.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates test programs running at once, the counter separates tests
        // within one program. A folder left by an earlier process with the same id is removed
        // before use.
        folder_ = std::filesystem::temp_directory_path() /
                  ("quibbix-service-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // Port 0 lets the system pick a free port; the real number is known only after Start
        // returns it.
        config_.listen = "127.0.0.1:0";
        config_.databaseUrl = "sqlite:" + (folder_ / "service.db").string();
        config_.dataDir = folder_.string();
        config_.threads = 4;
        config_.pushAppId = "test-push-app";
        config_.logLevel = "warn";
        // Low hashing costs keep the many password checks in the tests quick.
        config_.passwordHash.opsLimit = 1;
        config_.passwordHash.memLimitBytes = 8192;
        // The lambda holds this, so the service must not outlive the fixture.
        config_.clock = [this] { return nowMs_.load(); };
        if (Engine() == store::Engine::Postgres) {
            const char* pg = std::getenv("QUIBBIX_TEST_PG");
            // GTEST_SKIP returns from SetUp here and leaves service_ null; TearDown still runs and
            // has to cope with that.
            if (!pg || !*pg) GTEST_SKIP() << "QUIBBIX_TEST_PG is not set";
            config_.databaseUrl = pg;
            // A new schema for each test keeps tests apart although they share one database.
            schema_ = "svc_" + store::AccountStore::NewId();
            config_.databaseSchema = schema_;
        }
        // Runs after all defaults, the database choice included, so an override can replace any of
        // them, and before the Service is constructed from the result.
        Configure(config_);
        service_ = std::make_unique<Service>(config_);
        BeforeStart(*service_);
        port_ = service_->Start();
    }

    void TearDown() override {
        // The schema is dropped through the service's own database, so this must come before the
        // reset. A skipped SetUp has no service and SQLite has no schema name; both pass over the
        // drop.
        if (service_ && service_->Running() && !schema_.empty()) {
            service_->Db().Transact([&](store::Tx& tx) { tx.ExecScript("DROP SCHEMA \"" + schema_ + "\" CASCADE"); });
        }
        // The service goes first, so that it no longer uses the database file when the folder is
        // removed.
        service_.reset();
        std::filesystem::remove_all(folder_);
    }

    // The engine the service stores on; suites for both engines override it.
    virtual store::Engine Engine() const { return store::Engine::Sqlite; }

    // Tests change settings here before the service starts.
    virtual void Configure(ServiceConfig&) {}
    // Tests register their own scripts here.
    virtual void BeforeStart(Service&) {}

    Reply Call(const std::string& service, const std::string& operation, const Json& data,
               const std::string& session = "") {
        Json body;
        body["service"] = service;
        body["operation"] = operation;
        body["data"] = data;
        return Raw(body.dump(), session);
    }

    Reply Raw(const std::string& body, const std::string& session = "") {
        std::map<std::string, std::string> headers{{"Content-Type", "application/json"}};
        // An empty session sends no Authorization header at all, rather than an empty token.
        if (!session.empty()) headers["Authorization"] = "Bearer " + session;
        return Send(port_, Method::Post, "/api/v1/call", body, headers);
    }

    Reply Authenticate(const Json& data) { return Call("authentication", "AUTHENTICATE", data); }

    SignIn Anonymous(const std::string& installationId, bool forceCreate = true, const std::string& profileId = "") {
        auto reply = Authenticate({{"authenticationType", "Anonymous"},
                                   {"externalId", installationId},
                                   {"authenticationToken", ""},
                                   {"profileId", profileId},
                                   {"forceCreate", forceCreate}});
        EXPECT_EQ(reply.status, 200) << reply.body;
        auto json = reply.json();
        // EXPECT_EQ records the failure but does not leave the function, so this return keeps a
        // refusal from being read as a sign-in.
        if (reply.status != 200) return {};
        return {json["data"]["profileId"], json["data"]["sessionId"], json["data"]["newUser"]};
    }

    // Gives install-0-abcdefgh, then install-1-abcdefgh and so on: distinct within a test, and
    // free to repeat in the next one, which has its own database.
    SignIn NewPlayer() { return Anonymous("install-" + std::to_string(players_++) + "-abcdefgh"); }

    Reply Attach(const SignIn& who, const std::string& type, const std::string& id, const std::string& password) {
        return Call("identity", "ATTACH",
                    {{"authenticationType", type}, {"externalId", id}, {"authenticationToken", password}},
                    who.session);
    }

    std::unique_ptr<TestSocket> Socket(const std::string& target, const std::string& authorization) {
        return std::make_unique<TestSocket>(port_, target, authorization);
    }

    std::unique_ptr<TestSocket> RealTimeSocket(const SignIn& who) {
        auto socket = Socket("/api/v1/rtt", "Bearer " + who.session);
        // Reads past the greeting, so the caller's next read starts after CONNECTED.
        EXPECT_TRUE(socket->ReadUntil("rtt", "CONNECTED"));
        return socket;
    }

    // Mails come in directory order, which is unspecified; with several mails, search by content
    // and not by position.
    std::vector<std::string> OutboxMails() {
        service_->Db();  // the service runs
        std::vector<std::string> mails;
        auto dir = folder_ / "outbox";
        if (!std::filesystem::exists(dir)) return mails;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().extension() != ".eml") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            mails.push_back(text.str());
        }
        return mails;
    }

    // Waits for the mailer's thread to write the outbox.
    std::vector<std::string> WaitForMails(std::size_t count) {
        for (int i = 0; i < 300; ++i) {
            auto mails = OutboxMails();
            if (mails.size() >= count) return mails;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return OutboxMails();
    }

    static inline int counter_ = 0;
    int players_ = 0;
    // Milliseconds. It stands still until a test adds to it, and is atomic because the service's
    // threads may read it meanwhile.
    std::atomic<std::int64_t> nowMs_{1'764'633'600'000};
    std::filesystem::path folder_;
    std::string schema_;
    ServiceConfig config_;
    // Declared after nowMs_ and config_, so it is destroyed before them even without the reset in
    // TearDown.
    std::unique_ptr<Service> service_;
    std::uint16_t port_ = 0;
};

// A ServiceTest run on SQLite and, when QUIBBIX_TEST_PG is set, on PostgreSQL.
class BothEnginesTest : public ServiceTest, public ::testing::WithParamInterface<store::Engine> {
protected:
    // SetUp calls this virtually, which works because the object is complete by then; a call from
    // the base constructor would not reach it.
    store::Engine Engine() const override { return GetParam(); }
};

inline std::string EngineName(const ::testing::TestParamInfo<store::Engine>& info) {
    return info.param == store::Engine::Sqlite ? "Sqlite" : "Postgres";
}

// The names are fully qualified, so a suite in any namespace can use this. Without QUIBBIX_TEST_PG
// the Postgres half is skipped in SetUp.
#define QUIBBIX_SERVICE_ENGINES(Suite)                                                                     \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                               \
                             ::testing::Values(::server::store::Engine::Sqlite, ::server::store::Engine::Postgres), \
                             ::server::testing::EngineName)

}  // namespace server::testing
