#include <chrono>

#include "server/match/MatchEnding.h"
#include "server/scripts/BoardCache.h"
#include "server/scripts/BotPlayers.h"
#include "server/scripts/MatchStore.h"
#include "server/scripts/ScriptEnv.h"
#include "server/store/Database.h"
#include "server/store/Tx.h"

namespace server::scripts {
namespace {

// The name the opponent sees in place of a player who deleted the account.
constexpr const char* kDeletedPlayerName = "Deleted player";

// The seat of a deleted player in a match that stays in the opponent's list.
void ShowAsDeleted(match::MatchPlayer& seat) {
    seat.name = kDeletedPlayerName;
    seat.picture.clear();
    seat.pushIds.clear();
    seat.hidden = true;
}

// A deleted player's matches: invitations go; a match the opponent still lists stays there with
// the seat shown as a deleted player (running matches have been forfeited before this, when the
// service deletes the account); the others go.
void CleanUpMatches(store::Tx& tx, const std::string& id) {
    for (const auto& listed : MatchStore::OfPlayer(tx, id)) {
        auto stored = MatchStore::Load(tx, listed.id);
        if (!stored) continue;
        match::Match m = stored->match;
        const match::MatchPlayer* opponent = m.Opponent(id);
        if (m.gameState == "invite" || !opponent || opponent->hidden) {
            MatchStore::Delete(tx, m.id);
            continue;
        }
        if (!m.IsFinished()) match::EndByForfeit(m, id);
        ShowAsDeleted(*m.Player(id));
        m.version = stored->match.version + 1;
        const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        MatchStore::Update(tx, m, stored->version, nowMs);
    }
}

// A deleted player takes their queue places, rows, friends and chat along.
void CleanUpPlayer(store::Tx& tx, const std::string& id) {
    CleanUpMatches(tx, id);
    tx.Exec("DELETE FROM qb_players WHERE player_id = $1", {id});
    tx.Exec("DELETE FROM qb_friends WHERE player_id = $1 OR friend_id = $1", {id});
    tx.Exec("DELETE FROM qb_chat WHERE author_id = $1 OR recipient_id = $1", {id});
    tx.Exec("DELETE FROM qb_match_queue WHERE player_id = $1", {id});
    if (tx.Exec("DELETE FROM qb_leaderboard WHERE player_id = $1", {id}).Affected() > 0) BoardCache::Removed(tx, id);
}

// Deleting a player finds each of their rows through an index.
constexpr const char* kDeletionIndexes = R"SQL(
CREATE INDEX qb_match_queue_player ON qb_match_queue (player_id);
CREATE INDEX qb_leaderboard_player ON qb_leaderboard (player_id);
CREATE INDEX qb_friends_friend ON qb_friends (friend_id);
CREATE INDEX qb_chat_recipient ON qb_chat (recipient_id);
)SQL";

// Search by any part of the lower-case name through a trigram index. SQLite: an FTS5 table over
// qb_players' own rows, kept by triggers, matched with GLOB (case-sensitive, since the column
// is lower case already).
constexpr const char* kSqliteNameSearch = R"SQL(
CREATE VIRTUAL TABLE qb_players_names USING fts5(name_lower, content='qb_players', content_rowid='rowid',
                                                  tokenize='trigram case_sensitive 1');
INSERT INTO qb_players_names (qb_players_names) VALUES ('rebuild');
CREATE TRIGGER qb_players_names_insert AFTER INSERT ON qb_players BEGIN
    INSERT INTO qb_players_names (rowid, name_lower) VALUES (new.rowid, new.name_lower);
END;
CREATE TRIGGER qb_players_names_delete AFTER DELETE ON qb_players BEGIN
    INSERT INTO qb_players_names (qb_players_names, rowid, name_lower) VALUES ('delete', old.rowid, old.name_lower);
END;
CREATE TRIGGER qb_players_names_update AFTER UPDATE OF name_lower ON qb_players BEGIN
    INSERT INTO qb_players_names (qb_players_names, rowid, name_lower) VALUES ('delete', old.rowid, old.name_lower);
    INSERT INTO qb_players_names (rowid, name_lower) VALUES (new.rowid, new.name_lower);
END
)SQL";

// A turn rewrites the match's row, and every index whose column it sets. The sweeper's index
// keys on the hour of the last move instead of its stamp, and the players' indexes carry
// whether the match is over (for the computer players' query, which drops its own index):
// while a match runs, a turn in the same hour as the one before sets no indexed column.
constexpr const char* kRunningByHour = R"SQL(
ALTER TABLE qb_matches ADD COLUMN move_hour TEXT NOT NULL DEFAULT '';
UPDATE qb_matches SET move_hour = substr(next_turn, 1, 10);
DROP INDEX qb_matches_running;
CREATE INDEX qb_matches_running ON qb_matches (finished, move_hour);
DROP INDEX qb_matches_player_a;
DROP INDEX qb_matches_player_b;
CREATE INDEX qb_matches_player_a ON qb_matches (player_a, finished);
CREATE INDEX qb_matches_player_b ON qb_matches (player_b, finished)
)SQL";

// PostgreSQL: pg_trgm (shipped with the server) serves the same LIKE pattern. The extension
// lives in "public" so that every schema of the database shares it.
constexpr const char* kPostgresNameSearch = R"SQL(
CREATE EXTENSION IF NOT EXISTS pg_trgm WITH SCHEMA public;
CREATE INDEX qb_players_name_trgm ON qb_players USING gin (name_lower public.gin_trgm_ops)
)SQL";

}  // namespace

void RegisterGameSchema(store::Database& db) {
    db.RegisterProfileCleanup("game", CleanUpPlayer);
    db.RegisterMigrations(
        "game", {R"SQL(
CREATE TABLE qb_matches (
    id TEXT PRIMARY KEY,
    version BIGINT NOT NULL,
    player_a TEXT NOT NULL,
    player_b TEXT NOT NULL,
    game_state TEXT NOT NULL,
    finished BIGINT NOT NULL DEFAULT 0,
    next_player TEXT NOT NULL,
    next_turn TEXT NOT NULL,
    data TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX qb_matches_player_a ON qb_matches (player_a);
CREATE INDEX qb_matches_player_b ON qb_matches (player_b);
CREATE INDEX qb_matches_running ON qb_matches (finished, next_turn);
CREATE TABLE qb_match_queue (
    queue TEXT NOT NULL,
    player_id TEXT NOT NULL,
    queued_at BIGINT NOT NULL,
    PRIMARY KEY (queue, player_id)
);
CREATE TABLE qb_players (
    player_id TEXT PRIMARY KEY,
    entity_id TEXT NOT NULL UNIQUE,
    version BIGINT NOT NULL,
    data TEXT NOT NULL,
    name TEXT NOT NULL,
    name_lower TEXT NOT NULL,
    picture TEXT NOT NULL,
    country TEXT NOT NULL,
    language TEXT NOT NULL,
    division BIGINT NOT NULL DEFAULT 0,
    played BIGINT NOT NULL DEFAULT 0,
    wins BIGINT NOT NULL DEFAULT 0,
    streak BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX qb_players_name_lower ON qb_players (name_lower);
CREATE TABLE qb_leaderboard (
    board TEXT NOT NULL,
    period TEXT NOT NULL,
    player_id TEXT NOT NULL,
    score BIGINT NOT NULL,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (board, period, player_id)
);
CREATE INDEX qb_leaderboard_rank ON qb_leaderboard (board, period, score);
CREATE TABLE qb_friends (
    player_id TEXT NOT NULL,
    friend_id TEXT NOT NULL,
    added_at BIGINT NOT NULL,
    PRIMARY KEY (player_id, friend_id)
);
CREATE TABLE qb_chat (
    id {{AUTO_ID}},
    author_id TEXT NOT NULL,
    recipient_id TEXT NOT NULL,
    message TEXT NOT NULL,
    is_read BIGINT NOT NULL DEFAULT 0,
    sent_at BIGINT NOT NULL
);
CREATE INDEX qb_chat_pair ON qb_chat (author_id, recipient_id);
CREATE TABLE qb_statistics (
    name TEXT PRIMARY KEY,
    value BIGINT NOT NULL
)
)SQL",
                                   std::string(kDeletionIndexes) + (db.GetEngine() == store::Engine::Sqlite
                                                                        ? kSqliteNameSearch
                                                                        : kPostgresNameSearch),
                                   kRunningByHour});
    RegisterBotSchema(db);
}

}  // namespace server::scripts
