#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "server/store/Store.h"

namespace server::store {

inline void PrintTo(Engine engine, std::ostream* out) { *out << (engine == Engine::Sqlite ? "Sqlite" : "Postgres"); }

namespace testing {

// Runs each test against a fresh SQLite file and, when QUIBBIX_TEST_PG is set, against a fresh
// PostgreSQL schema with a random name (so test processes running in parallel never meet).
class StoreTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::Postgres) {
            const char* url = std::getenv("QUIBBIX_TEST_PG");
            if (!url || !*url) GTEST_SKIP() << "QUIBBIX_TEST_PG is not set";
            url_ = url;
            options_.schema = "test_" + AccountStore::NewId();
        } else {
            folder_ = std::filesystem::temp_directory_path() / ("quibbix-store-" + AccountStore::NewId());
            std::filesystem::create_directories(folder_);
            url_ = "sqlite:" + (folder_ / "store.db").string();
        }
        db_ = Open();
    }

    void TearDown() override {
        if (db_ && GetParam() == Engine::Postgres) {
            // The schema name is ours (hex digits), safe to put into the text.
            db_->Transact([&](Tx& tx) { tx.ExecScript("DROP SCHEMA \"" + options_.schema + "\" CASCADE"); });
        }
        db_.reset();
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    // Another handle on the same database, as a second service process would have.
    std::unique_ptr<Database> Open() const { return Database::Open(url_, options_); }

    Database& db() { return *db_; }

    std::string url_;
    DatabaseOptions options_;
    std::filesystem::path folder_;
    std::unique_ptr<Database> db_;
};

inline std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

// The prefix puts "store" into every test name, so `ctest -R store` selects them.
#define QUIBBIX_STORE_ENGINES(Suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(store, Suite,                                                             \
                             ::testing::Values(::server::store::Engine::Sqlite,                        \
                                               ::server::store::Engine::Postgres),                     \
                             ::server::store::testing::EngineName)

}  // namespace testing
}  // namespace server::store
