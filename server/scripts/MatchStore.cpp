#include "server/scripts/MatchStore.h"

#include "server/match/MatchText.h"
#include "server/scripts/ParsedCache.h"
#include "server/store/Tx.h"

namespace server::scripts {
namespace {

// The matches read or written lately, by id and stored text: a turn reads the text the turn
// before it wrote, and every read of a match between two turns reads the same text.
ParsedCache<match::Match>& Parsed() {
    static ParsedCache<match::Match> cache(4096);
    return cache;
}


std::shared_ptr<const match::Match> ParsedOf(const std::string& id, const std::string& text) {
    return Parsed().Get(id, text, [](std::string_view stored) { return match::MatchFromText(stored); });
}

StoredMatch FromRow(const store::Row& row) {
    StoredMatch stored;
    stored.data = row["data"].AsText();
    stored.version = row["version"].AsInt();
    stored.match = *ParsedOf(row["id"].AsText(), stored.data);
    return stored;
}

}  // namespace

// Remembered with the match it was written from.
std::string MatchStore::Text(const match::Match& m) {
    std::string text = match::MatchToText(m);
    Parsed().Put(m.id, text, std::make_shared<const match::Match>(m));
    return text;
}

void MatchStore::Insert(store::Tx& tx, const match::Match& m, std::int64_t nowMs) {
    tx.Exec(
        "INSERT INTO qb_matches (id, version, player_a, player_b, game_state, finished, next_player, next_turn, "
        "data, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $10)",
        {m.id, m.version, m.players[0].id, m.players[1].id, m.gameState, m.IsFinished() ? 1 : 0, m.nextPlayer,
         m.nextTurn, MatchStore::Text(m), nowMs});
}

std::optional<StoredMatch> MatchStore::Load(store::Tx& tx, const std::string& matchId) {
    auto rows = tx.Exec("SELECT id, data, version FROM qb_matches WHERE id = $1", {matchId});
    if (rows.empty()) return std::nullopt;
    return FromRow(rows.front());
}

std::shared_ptr<const match::Match> MatchStore::Peek(store::Tx& tx, const std::string& matchId) {
    auto rows = tx.Exec("SELECT data FROM qb_matches WHERE id = $1", {matchId});
    if (rows.empty()) return nullptr;
    return ParsedOf(matchId, rows.front()["data"].AsText());
}

bool MatchStore::Update(store::Tx& tx, const match::Match& m, std::int64_t expectedVersion, std::int64_t nowMs) {
    return Update(tx, m, Text(m), expectedVersion, nowMs);
}

bool MatchStore::Update(store::Tx& tx, const match::Match& m, const std::string& text, std::int64_t expectedVersion,
                        std::int64_t nowMs) {
    auto result = tx.Exec(
        "UPDATE qb_matches SET version = $1, game_state = $2, finished = $3, next_player = $4, next_turn = $5, "
        "data = $6, updated_at = $7 WHERE id = $8 AND version = $9",
        {m.version, m.gameState, m.IsFinished() ? 1 : 0, m.nextPlayer, m.nextTurn, text, nowMs, m.id,
         expectedVersion});
    return result.Affected() == 1;
}

void MatchStore::Delete(store::Tx& tx, const std::string& matchId) {
    tx.Exec("DELETE FROM qb_matches WHERE id = $1", {matchId});
}

std::vector<match::Match> MatchStore::OfPlayer(store::Tx& tx, const std::string& playerId) {
    std::vector<match::Match> matches;
    for (const auto& row : tx.Exec(
             "SELECT id, data, version FROM qb_matches WHERE player_a = $1 OR player_b = $1 ORDER BY created_at, id",
             {playerId}))
        matches.push_back(FromRow(row).match);
    return matches;
}

std::vector<std::string> MatchStore::OverdueIds(store::Tx& tx, const std::string& stampCutoff, int limit) {
    std::vector<std::string> ids;
    for (const auto& row : tx.Exec(
             "SELECT id FROM qb_matches WHERE finished = 0 AND game_state = 'accepted' AND next_turn < $1 "
             "ORDER BY next_turn LIMIT $2",
             {stampCutoff, limit}))
        ids.push_back(row["id"].AsText());
    return ids;
}

std::optional<std::string> MatchStore::TakeWaiting(store::Tx& tx, const std::string& queue, const std::string& self) {
    auto rows = tx.Exec(
        "SELECT player_id FROM qb_match_queue WHERE queue = $1 AND player_id <> $2 ORDER BY queued_at, player_id "
        "LIMIT 1",
        {queue, self});
    if (rows.empty()) return std::nullopt;
    std::string waiting = rows.front()["player_id"].AsText();
    auto removed = tx.Exec("DELETE FROM qb_match_queue WHERE queue = $1 AND player_id = $2", {queue, waiting});
    if (removed.Affected() != 1) return std::nullopt;
    return waiting;
}

bool MatchStore::Enqueue(store::Tx& tx, const std::string& queue, const std::string& playerId, std::int64_t nowMs) {
    auto result = tx.Exec(
        "INSERT INTO qb_match_queue (queue, player_id, queued_at) VALUES ($1, $2, $3) "
        "ON CONFLICT (queue, player_id) DO NOTHING",
        {queue, playerId, nowMs});
    return result.Affected() == 1;
}

}  // namespace server::scripts
