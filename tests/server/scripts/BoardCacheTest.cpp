// The in-memory boards against a plain SQL computation of the same order, on random boards full
// of ties, after every kind of change and after a restart.
#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "server/scripts/BoardCache.h"
#include "server/scripts/Leaderboards.h"
#include "ScriptHarness.h"

namespace server::scripts::testing {
namespace {

using namespace std::chrono;

struct Expected {
    std::string playerId;
    std::int64_t score;
    int rank;
    bool operator==(const Expected&) const = default;
};

class BoardCacheTest : public ScriptTest {
public:
    // The whole board in rank order, straight from the table.
    std::vector<Expected> FromSql(const std::string& board, const std::string& period) {
        std::vector<Expected> rows;
        for (const auto& row : db_->Exec("SELECT player_id, score FROM qb_leaderboard WHERE board = $1 AND period = $2"
                                         " ORDER BY score DESC, updated_at ASC, player_id ASC",
                                         {board, period}))
            rows.push_back({row["player_id"].AsText(), row["score"].AsInt(), static_cast<int>(rows.size()) + 1});
        return rows;
    }

    static std::vector<Expected> Plain(const std::vector<BoardRow>& rows) {
        std::vector<Expected> out;
        for (const auto& r : rows) out.push_back({r.playerId, r.score, r.rank});
        return out;
    }

    // Rows of every player known to the test (one of them without a row), the top 100 and the
    // rows around some players.
    std::string Mismatch(const std::string& board, const std::string& period) {
        const auto sql = FromSql(board, period);
        BoardCache& cache = runtime_->Boards(*db_);
        return db_->Transact([&](store::Tx& tx) -> std::string {
            const std::vector<Expected> top(sql.begin(), sql.begin() + std::min<size_t>(sql.size(), 100));
            if (Plain(cache.Rows(tx, board, period, 1, 100)) != top) return "top 100";
            for (const auto& player : players_) {
                auto found = std::find_if(sql.begin(), sql.end(), [&](const auto& e) { return e.playerId == player; });
                auto row = cache.RowOf(tx, board, period, player);
                if (found == sql.end()) {
                    if (row) return "a row for " + player;
                    continue;
                }
                if (!row || Expected{row->playerId, row->score, row->rank} != *found) return "row of " + player;
                if (found->rank % 17 == 0) {
                    const int first = std::max(found->rank - 5, 1);
                    const std::vector<Expected> around(sql.begin() + first - 1,
                                                       sql.begin() + std::min<size_t>(sql.size(), first + 10));
                    if (Plain(cache.Rows(tx, board, period, found->rank - 5, 11)) != around)
                        return "rows around " + player;
                }
            }
            return "";
        });
    }

    // PostgreSQL delivers the change to the cache a moment after the commit.
    void ExpectSameAsSql(const std::string& board, const std::string& period) {
        std::string mismatch;
        for (int attempt = 0; attempt < 200; ++attempt) {
            mismatch = Mismatch(board, period);
            if (mismatch.empty() || GetParam() == store::Engine::Sqlite) break;
            std::this_thread::sleep_for(milliseconds(25));
        }
        EXPECT_EQ(mismatch, "") << board << " " << period;
    }

    void ExpectAllSameAsSql() {
        for (const auto& board : Leaderboards::Boards())
            for (bool previous : {false, true})
                ExpectSameAsSql(board, Leaderboards::PeriodKey(board, clock_.UtcNow(), previous));
    }

    // Few distinct scores and times, so that ties on score and on time are common.
    void RandomPoints(std::mt19937& random, int changes) {
        db_->Transact([&](store::Tx& tx) {
            for (int i = 0; i < changes; ++i) {
                const auto& player = players_[random() % (players_.size() - 1)];  // the last never plays
                const std::int64_t points = static_cast<std::int64_t>(random() % 7) - 3;
                const std::int64_t at = 1'000 + static_cast<std::int64_t>(random() % 4);
                Leaderboards::AddPoints(tx, player, points, clock_.UtcNow(), at);
            }
        });
    }

    std::vector<std::string> players_;
};

TEST_P(BoardCacheTest, RanksTopAndNeighboursEqualSql) {
    std::mt19937 random(20261222);
    for (int i = 0; i < 150; ++i) {
        store::Profile profile;
        profile.userName = "p" + std::to_string(i);
        players_.push_back(accounts_->CreateProfile(profile).id);
    }
    // Every board's previous period, written before anything was cached.
    const auto today = clock_.UtcNow();
    for (int back : {1, 7, 35, 366}) {
        clock_.Set(today - days(back));
        RandomPoints(random, 80);
    }
    clock_.Set(today);
    RandomPoints(random, 300);
    ExpectAllSameAsSql();

    // Changes while cached: new rows, rows going up and down, equal scores and times.
    for (int round = 0; round < 3; ++round) {
        RandomPoints(random, 60);
        ExpectAllSameAsSql();
    }
    // A single change in its own transaction.
    db_->Transact([&](store::Tx& tx) { Leaderboards::AddPoints(tx, players_[3], 50, clock_.UtcNow(), 999); });
    ExpectAllSameAsSql();

    // A deleted player leaves every board and period.
    ASSERT_TRUE(accounts_->DeleteProfile(players_[3]));
    ASSERT_TRUE(accounts_->DeleteProfile(players_[10]));
    ExpectAllSameAsSql();

    // A rolled-back change reaches no cache.
    EXPECT_ANY_THROW(db_->Transact([&](store::Tx& tx) {
        Leaderboards::AddPoints(tx, players_[4], 1000, clock_.UtcNow(), 1);
        throw std::runtime_error("refused");
    }));
    ExpectAllSameAsSql();

    // A restart: a fresh cache reads the same boards from the table.
    UseRuntime(std::make_unique<GameRuntime>(42));
    ExpectAllSameAsSql();
    RandomPoints(random, 40);
    ExpectAllSameAsSql();
}

QUIBBIX_SCRIPT_ENGINES(BoardCacheTest);

}  // namespace
}  // namespace server::scripts::testing
