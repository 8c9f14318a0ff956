#pragma once
// The game scripts over a real database (a fresh SQLite file, or a fresh PostgreSQL schema when
// QUIBBIX_TEST_PG is set), a clock the test sets, and the frames they queue, without HTTP: each
// call runs through the service's script registry with a context of its own, whose outbox is
// sent here as the service sends it (frames, pushes and mails recorded, awards stored).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Clock.h"
#include "core/Tiles.h"
#include "server/match/Match.h"
#include "server/scripts/MatchService.h"
#include "server/scripts/MatchStore.h"
#include "server/scripts/ScriptEnv.h"
#include "server/service/ScriptContext.h"
#include "server/service/ScriptRegistry.h"
#include "server/service/ServiceConfig.h"
#include "server/store/Store.h"

namespace server::store {
inline void PrintTo(Engine engine, std::ostream* out) { *out << (engine == Engine::Sqlite ? "Sqlite" : "Postgres"); }
}  // namespace server::store

namespace server::scripts::testing {

// Tile lists written as the records write them.
inline std::vector<core::PlacedTile> BoardTiles(const std::vector<std::string>& texts) {
    return core::ParsePlacedTiles(texts, core::PlaceKind::Board);
}
inline std::vector<core::PlacedTile> RackTiles(const std::vector<std::string>& texts) {
    return core::ParsePlacedTiles(texts, core::PlaceKind::Rack);
}
inline std::vector<core::Tile> BagTiles(const std::vector<std::string>& texts) { return core::ParseBagTiles(texts); }

struct Frame {
    std::string to, operation, matchId;
    Json status, from;
};

struct SentPush {
    std::vector<std::string> pushIds;
    std::string message;
};

class ScriptTest : public ::testing::TestWithParam<store::Engine> {
public:
    void SetUp() override {
        std::string url;
        if (GetParam() == store::Engine::Postgres) {
            const char* pg = std::getenv("QUIBBIX_TEST_PG");
            if (!pg || !*pg) GTEST_SKIP() << "QUIBBIX_TEST_PG is not set";
            url = pg;
            options_.schema = "test_" + store::AccountStore::NewId();
        } else {
            folder_ = std::filesystem::temp_directory_path() / ("quibbix-scripts-" + store::AccountStore::NewId());
            std::filesystem::create_directories(folder_);
            url = "sqlite:" + (folder_ / "game.db").string();
        }
        db_ = store::Database::Open(url, options_);
        accounts_ = std::make_unique<store::AccountStore>(*db_);
        config_.client = {7, 12, "true"};
        config_.clock = [this] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.UtcNow().time_since_epoch()).count();
        };
        UseRuntime(std::make_unique<GameRuntime>(42));
        registry_->SetUpDatabase(*db_);
        db_->Migrate();
    }

    // Runs the scripts with another runtime (a board judge of the test's own, say).
    void UseRuntime(std::unique_ptr<GameRuntime> runtime) {
        runtime_ = std::move(runtime);
        registry_ = std::make_unique<ScriptRegistry>();
        RegisterGameScripts(*registry_, runtime_);
    }

    void TearDown() override {
        if (db_ && GetParam() == store::Engine::Postgres)
            db_->Transact([&](store::Tx& tx) { tx.ExecScript("DROP SCHEMA \"" + options_.schema + "\" CASCADE"); });
        accounts_.reset();
        db_.reset();
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    Json Call(const std::string& who, const std::string& script, const Json& args = Json::object(),
              bool accountAdmin = false) {
        const ScriptRegistry::Script* fn = registry_->Find(script);
        if (!fn) throw std::out_of_range("no script " + script);
        ScriptContext context(who, accountAdmin, *db_, *accounts_, config_);
        return Sent(context, [&] { return (*fn)(context, args); });
    }

    // Runs fn with the match service outside any call, as the sweeper and the computer players
    // do: over a context of its own, sent afterwards like a task's.
    template <class F>
    auto WithMatches(F&& fn) -> std::invoke_result_t<F&, MatchService&> {
        ScriptContext context("", false, *db_, *accounts_, config_);
        ScriptEnv env(context, *runtime_);
        MatchService matches(env);
        return Sent(context, [&] { return fn(matches); });
    }

    // The reason code of a refused call, 0 when it succeeded.
    int ReasonOf(const std::string& who, const std::string& script, const Json& args = Json::object()) {
        try {
            Call(who, script, args);
            return 0;
        } catch (const ScriptFailure& failure) {
            return failure.ReasonCode();
        }
    }

    std::string NewPlayer(const std::string& name, const std::string& country = "dk",
                          const std::string& language = "da") {
        store::Profile profile;
        profile.userName = name;
        profile = accounts_->CreateProfile(profile);
        Json data = {{"userId", profile.id},      {"userName", name},   {"country", country},
                     {"language", language},      {"pushTokens", {"push-" + name}}};
        Call(profile.id, "create/createPlayerData", {{"jsondata", data.dump()}});
        return profile.id;
    }

    void PutMatch(const match::Match& m) {
        db_->Transact([&](store::Tx& tx) { MatchStore::Insert(tx, m, 0); });
    }

    std::string StoredText(const std::string& matchId) {
        auto rows = db_->Exec("SELECT data, version FROM qb_matches WHERE id = $1", {matchId});
        return rows.empty() ? "" : rows.front()["data"].AsText() + "#" + rows.front()["version"].AsText();
    }

    match::Match Stored(const std::string& matchId) {
        return db_->Transact([&](store::Tx& tx) { return MatchStore::Load(tx, matchId)->match; });
    }

    std::vector<Frame> TakeFrames() {
        std::lock_guard lock(sentMutex_);
        return std::exchange(frames_, {});
    }

    std::vector<SentPush> TakePushes() {
        std::lock_guard lock(sentMutex_);
        return std::exchange(pushes_, {});
    }

    // Runs fn and sends what it queued as the service does: everything when it returns, only
    // what committed work queued when it throws.
    template <class F>
    auto Sent(ScriptContext& context, F&& fn) -> std::invoke_result_t<F&> {
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
                fn();
                Send(context);
            } else {
                auto result = fn();
                Send(context);
                return result;
            }
        } catch (...) {
            context.DropUncommitted();
            Send(context);
            throw;
        }
    }

    void Send(ScriptContext& context) {
        for (const auto& [player, achievement] : context.Awards()) {
            try {
                accounts_->Award(player, achievement, config_.Now());
            } catch (const std::exception&) {
                // the player's account went meanwhile, as the service allows
            }
        }
        std::lock_guard lock(sentMutex_);
        for (const auto& e : context.MatchEvents()) frames_.push_back({e.toProfileId, e.operation, e.matchId, e.status, e.from});
        for (const auto& p : context.Pushes()) pushes_.push_back({p.pushIds, p.message});
        for (const auto& address : context.ResetMails()) resetMails_.push_back(address);
        context.ClearOutgoing();
    }

    core::FixedClock clock_{core::UtcTime(std::chrono::sys_days(std::chrono::year{2026} / 12 / 22) +
                                          std::chrono::hours(10))};
    store::DatabaseOptions options_;
    std::filesystem::path folder_;
    std::unique_ptr<store::Database> db_;
    std::unique_ptr<store::AccountStore> accounts_;
    ServiceConfig config_;
    std::shared_ptr<GameRuntime> runtime_;
    std::unique_ptr<ScriptRegistry> registry_;
    std::mutex sentMutex_;
    std::vector<Frame> frames_;
    std::vector<SentPush> pushes_;
    std::vector<std::string> resetMails_;
};

inline std::string EngineName(const ::testing::TestParamInfo<store::Engine>& info) {
    return info.param == store::Engine::Sqlite ? "Sqlite" : "Postgres";
}

#define QUIBBIX_SCRIPT_ENGINES(Suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                            \
                             ::testing::Values(::server::store::Engine::Sqlite,                         \
                                               ::server::store::Engine::Postgres),                      \
                             ::server::scripts::testing::EngineName)

}  // namespace server::scripts::testing
