#pragma once
// The leaderboards in memory: per board and period an order-statistic tree, so a rank, the top
// rows and the rows around a player cost O(log n) instead of a count over every row ahead.
//
// The table stays the truth. A period is read from it the first time it is asked for (inside the
// caller's transaction), and every committed change reaches the cache as a store notification:
// in-process on SQLite, LISTEN/NOTIFY on PostgreSQL, so every process on the database keeps its
// cache in step. Order: score descending, then the earlier update, then the player id.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/scripts/Leaderboards.h"

namespace server::store {
class Database;
class Tx;
}  // namespace server::store

namespace server::scripts {

class BoardCache {
public:
    explicit BoardCache(store::Database& db);
    ~BoardCache();
    BoardCache(const BoardCache&) = delete;
    BoardCache& operator=(const BoardCache&) = delete;

    store::Database& Db() const { return db_; }

    std::optional<BoardRow> RowOf(store::Tx& tx, const std::string& board, const std::string& period,
                                  const std::string& playerId);
    // Rows from rank `firstRank` (1-based, below 1 taken as 1), at most `count`.
    std::vector<BoardRow> Rows(store::Tx& tx, const std::string& board, const std::string& period, int firstRank,
                               int count);

    // Queue, inside the transaction that made the change, what every cache applies at commit.
    static void Changed(store::Tx& tx, const std::string& board, const std::string& period,
                        const std::string& playerId, std::int64_t score, std::int64_t updatedAt);
    static void Removed(store::Tx& tx, const std::string& playerId);

    struct State;

private:
    void Listen(store::Tx& tx);

    store::Database& db_;
    std::shared_ptr<State> state_;
    std::once_flag listening_;
};

}  // namespace server::scripts
