/*
 * Answers leaderboard rank queries from ordered trees in memory. RowOf and Rows first make sure
 * the change listener is registered, then read under a shared lock if the period is loaded;
 * otherwise they take the lock exclusively and Loaded fills the period from qb_leaderboard.
 * Changed and Removed touch no tree themselves: they send a text through the transaction, and
 * State::Apply parses it and updates the loaded periods. State::mutex guards all of this, and the
 * text's field order has to stay the same at both ends.
 */
#include "server/scripts/BoardCache.h"

#include <charconv>
#include <map>
#include <shared_mutex>
#include <unordered_map>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include "server/store/Database.h"
#include "server/store/Tx.h"

namespace server::scripts {
namespace {

struct Key {
    std::int64_t score;
    std::int64_t updatedAt;
    std::string playerId;
};

// A strict total order: with equal scores, an update at 100 stands ahead of one at 200, and the
// player id separates what is still equal. Without that last step the tree would take two tied
// players for one key and drop the second.
struct Ahead {
    bool operator()(const Key& a, const Key& b) const {
        if (a.score != b.score) return a.score > b.score;
        if (a.updatedAt != b.updatedAt) return a.updatedAt < b.updatedAt;
        return a.playerId < b.playerId;
    }
};

using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, Ahead, __gnu_pbds::rb_tree_tag,
                              __gnu_pbds::tree_order_statistics_node_update>;

// Two views of the same rows: order gives ranks, keys finds a player's current Key. Each player
// has one entry in both, and the two must change together.
struct Period {
    Tree order;
    std::unordered_map<std::string, Key> keys;

    void Put(Key key) {
        auto found = keys.find(key.playerId);
        if (found != keys.end()) {
            // The tree finds an entry by its whole key, so the old score and time are needed to
            // erase it; this has to come before the stored key is overwritten.
            order.erase(found->second);
            found->second = key;
        } else {
            keys.emplace(key.playerId, key);
        }
        order.insert(std::move(key));
    }
    void Remove(const std::string& playerId) {
        auto found = keys.find(playerId);
        if (found == keys.end()) return;
        order.erase(found->second);
        keys.erase(found);
    }
};

// A board keeps the periods asked for lately: the current one and the one before, and a third
// while the period turns over.
constexpr size_t kPeriodsPerBoard = 3;

// Channels are database-wide on PostgreSQL, so each schema gets its own.
std::string ChannelOf(store::Tx& tx) {
    if (tx.GetEngine() != store::Engine::Postgres) return "qb_board";
    const std::string schema = tx.Exec("SELECT current_schema() AS s").front()["s"].AsText();
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : schema) hash = (hash ^ c) * 1099511628211ull;
    // Sixteen hex digits and the terminating null. The hash keeps the channel name at 25
    // characters however long the schema name is, within PostgreSQL's limit for identifiers.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("qb_board_") + text;
}

// Text that is no number, or one too large for 64 bits, leaves value untouched and gives 0.
std::int64_t IntOf(std::string_view text) {
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Splits "a\tb\t..." into at most `parts` fields; the last one keeps any further tabs.
std::vector<std::string_view> Fields(std::string_view text, size_t parts) {
    std::vector<std::string_view> fields;
    while (fields.size() + 1 < parts) {
        const size_t tab = text.find('\t');
        if (tab == std::string_view::npos) break;
        fields.push_back(text.substr(0, tab));
        text.remove_prefix(tab + 1);
    }
    fields.push_back(text);
    return fields;
}

}  // namespace

struct BoardCache::State {
    std::shared_mutex mutex;
    std::map<std::string, std::map<std::string, Period>> boards;

    // Takes no lock: the caller holds the mutex, shared or exclusive, and uses the pointer only
    // that long, since eviction or ForgetAll may destroy the period.
    Period* Find(const std::string& board, const std::string& period) {
        auto b = boards.find(board);
        if (b == boards.end()) return nullptr;
        auto p = b->second.find(period);
        return p == b->second.end() ? nullptr : &p->second;
    }

    void ForgetAll() {
        std::unique_lock lock(mutex);
        boards.clear();
    }

    // Notifications for a period not loaded are dropped: loading reads the table afresh.
    void Apply(const std::string& payload) {
        std::unique_lock lock(mutex);
        if (payload.rfind("u\t", 0) == 0) {
            // "u\tB\tP\t50\t100\tp1" gives board B, period P, score 50, time 100 and player p1.
            auto f = Fields(std::string_view(payload).substr(2), 5);
            if (f.size() != 5) return;
            if (Period* p = Find(std::string(f[0]), std::string(f[1])))
                p->Put({IntOf(f[2]), IntOf(f[3]), std::string(f[4])});
        } else if (payload.rfind("d\t", 0) == 0) {
            const std::string player = payload.substr(2);
            for (auto& [board, periods] : boards)
                for (auto& [key, period] : periods) period.Remove(player);
        }
    }
};

BoardCache::BoardCache(store::Database& db) : db_(db), state_(std::make_shared<State>()) {}

// The listener may outlive the cache; it holds the state weakly and does nothing once it is gone.
BoardCache::~BoardCache() = default;

void BoardCache::Listen(store::Tx& tx) {
    // Concurrent first callers wait here until the registration is done; if it throws, the next
    // call tries again.
    std::call_once(listening_, [&] {
        std::weak_ptr<State> weak = state_;
        db_.Listen(ChannelOf(tx), [weak](const std::string& payload) {
            if (auto state = weak.lock()) state->Apply(payload);
        });
        // Changes committed while the listening connection was down never arrive: every period
        // is read afresh from the table when next asked for.
        db_.OnReconnected([weak] {
            if (auto state = weak.lock()) state->ForgetAll();
        });
    });
}

namespace {

// With the state's lock held exclusively.
Period& Loaded(BoardCache::State& state, store::Tx& tx, const std::string& board, const std::string& period) {
    auto& periods = state.boards[board];
    // Another thread may have loaded the period after the caller let go of its shared lock, so
    // look again before reading the table.
    auto found = periods.find(period);
    if (found != periods.end()) return found->second;
    Period& loaded = periods[period];
    for (const auto& row :
         tx.Exec("SELECT player_id, score, updated_at FROM qb_leaderboard WHERE board = $1 AND period = $2",
                 {board, period}))
        loaded.Put({row["score"].AsInt(), row["updated_at"].AsInt(), row["player_id"].AsText()});
    // The period just loaded is spared even when it is the oldest: with 2, 3 and 4 held and 1
    // asked for, 2 goes. Erasing other map entries leaves the reference to it valid.
    while (periods.size() > kPeriodsPerBoard) {
        auto oldest = periods.begin();  // period keys sort by time
        if (oldest->first == period) ++oldest;
        periods.erase(oldest);
    }
    return loaded;
}

}  // namespace

std::optional<BoardRow> BoardCache::RowOf(store::Tx& tx, const std::string& board, const std::string& period,
                                          const std::string& playerId) {
    Listen(tx);
    auto read = [&](Period& p) -> std::optional<BoardRow> {
        auto found = p.keys.find(playerId);
        if (found == p.keys.end()) return std::nullopt;
        // order_of_key counts the keys strictly ahead, so the leader gets 0 and rank 1.
        return BoardRow{playerId, found->second.score, static_cast<int>(p.order.order_of_key(found->second)) + 1};
    };
    {
        std::shared_lock lock(state_->mutex);
        if (Period* p = state_->Find(board, period)) return read(*p);
    }
    // A shared lock cannot be upgraded, so the block above has to release it before this one is
    // taken; holding both would deadlock.
    std::unique_lock lock(state_->mutex);
    return read(Loaded(*state_, tx, board, period));
}

std::vector<BoardRow> BoardCache::Rows(store::Tx& tx, const std::string& board, const std::string& period,
                                       int firstRank, int count) {
    Listen(tx);
    firstRank = std::max(firstRank, 1);
    auto read = [&](Period& p) {
        std::vector<BoardRow> rows;
        int rank = firstRank;
        // Ranks start at 1, tree positions at 0: firstRank 11 with count 5 starts at position 10
        // and gives ranks 11 to 15. A start past the last row yields end(), hence an empty list.
        for (auto it = p.order.find_by_order(firstRank - 1); it != p.order.end() && rank < firstRank + count; ++it)
            rows.push_back({it->playerId, it->score, rank++});
        return rows;
    };
    {
        std::shared_lock lock(state_->mutex);
        if (Period* p = state_->Find(board, period)) return read(*p);
    }
    std::unique_lock lock(state_->mutex);
    return read(Loaded(*state_, tx, board, period));
}

void BoardCache::Changed(store::Tx& tx, const std::string& board, const std::string& period,
                         const std::string& playerId, std::int64_t score, std::int64_t updatedAt) {
    // The player id goes last because Apply's split leaves any further tabs in the final field.
    tx.Notify(ChannelOf(tx), "u\t" + board + "\t" + period + "\t" + std::to_string(score) + "\t" +
                                 std::to_string(updatedAt) + "\t" + playerId);
}

// Names no board or period: Apply takes the player out of every loaded one.
void BoardCache::Removed(store::Tx& tx, const std::string& playerId) { tx.Notify(ChannelOf(tx), "d\t" + playerId); }

}  // namespace server::scripts
