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

// The sweeper's index keys on the hour of the last move ("yyyyMMddHH"), not on its stamp.
std::string MoveHour(const std::string& stamp) { return stamp.substr(0, 10); }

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
        "move_hour, data, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $11)",
        {m.id, m.version, m.players[0].id, m.players[1].id, m.gameState, m.IsFinished() ? 1 : 0, m.nextPlayer,
         m.nextTurn, MoveHour(m.nextTurn), MatchStore::Text(m), nowMs});
}

bool MatchStore::InvitationBetween(store::Tx& tx, const std::string& a, const std::string& b) {
    if (tx.GetEngine() == store::Engine::Postgres) {
        const std::string pair = a < b ? a + "|" + b : b + "|" + a;
        tx.Exec("SELECT pg_advisory_xact_lock(hashtext($1))", {"qb_invite:" + pair});
    }
    return !tx.Exec("SELECT 1 FROM qb_matches WHERE game_state = 'invite' AND "
                    "((player_a = $1 AND player_b = $2) OR (player_a = $2 AND player_b = $1)) LIMIT 1",
                    {a, b})
                .empty();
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

namespace {

// Setting an indexed column rewrites its index entries even when the value stays, so most turns
// (the match still running, the move in the same hour as the last) leave finished and move_hour
// out; the row says whether they still hold, and else the second statement sets them. With an
// expected text the row must also still hold exactly that text.
bool StoreMatch(store::Tx& tx, const match::Match& m, const std::string& text, std::int64_t expectedVersion,
                const std::string* expectedText, std::int64_t nowMs) {
    const std::int64_t finished = m.IsFinished() ? 1 : 0;
    const std::string hour = MoveHour(m.nextTurn);
    auto kept = expectedText
                    ? tx.Exec("UPDATE qb_matches SET version = $1, game_state = $2, next_player = $3, next_turn = $4, "
                              "data = $5, updated_at = $6 WHERE id = $7 AND version = $8 AND finished = $9 AND "
                              "move_hour = $10 AND data = $11",
                              {m.version, m.gameState, m.nextPlayer, m.nextTurn, text, nowMs, m.id, expectedVersion,
                               finished, hour, *expectedText})
                    : tx.Exec("UPDATE qb_matches SET version = $1, game_state = $2, next_player = $3, next_turn = $4, "
                              "data = $5, updated_at = $6 WHERE id = $7 AND version = $8 AND finished = $9 AND "
                              "move_hour = $10",
                              {m.version, m.gameState, m.nextPlayer, m.nextTurn, text, nowMs, m.id, expectedVersion,
                               finished, hour});
    if (kept.Affected() == 1) return true;
    auto result = expectedText
                      ? tx.Exec("UPDATE qb_matches SET version = $1, game_state = $2, finished = $3, next_player = $4, "
                                "next_turn = $5, move_hour = $6, data = $7, updated_at = $8 WHERE id = $9 AND "
                                "version = $10 AND data = $11",
                                {m.version, m.gameState, finished, m.nextPlayer, m.nextTurn, hour, text, nowMs, m.id,
                                 expectedVersion, *expectedText})
                      : tx.Exec("UPDATE qb_matches SET version = $1, game_state = $2, finished = $3, next_player = $4, "
                                "next_turn = $5, move_hour = $6, data = $7, updated_at = $8 WHERE id = $9 AND "
                                "version = $10",
                                {m.version, m.gameState, finished, m.nextPlayer, m.nextTurn, hour, text, nowMs, m.id,
                                 expectedVersion});
    return result.Affected() == 1;
}

}  // namespace

bool MatchStore::Update(store::Tx& tx, const match::Match& m, const std::string& text, std::int64_t expectedVersion,
                        std::int64_t nowMs) {
    return StoreMatch(tx, m, text, expectedVersion, nullptr, nowMs);
}

bool MatchStore::UpdateIfStillStored(store::Tx& tx, const match::Match& m, const std::string& text,
                                     const StoredMatch& before, std::int64_t nowMs) {
    return StoreMatch(tx, m, text, before.version, &before.data, nowMs);
}

std::optional<StoredMatch> MatchStore::Remembered(const std::string& matchId) {
    auto last = Parsed().Last(matchId);
    if (!last) return std::nullopt;
    StoredMatch stored;
    stored.match = *last->value;
    stored.version = stored.match.version;
    stored.data = std::move(last->text);
    return stored;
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
    // Through the index of running matches by hour: a stamp before the cutoff has an hour no
    // later than the cutoff's, and ordering by the hour first is ordering by the stamp.
    for (const auto& row : tx.Exec(
             "SELECT id FROM qb_matches WHERE finished = 0 AND move_hour <= $2 AND game_state = 'accepted' "
             "AND next_turn < $1 ORDER BY move_hour, next_turn LIMIT $3",
             {stampCutoff, MoveHour(stampCutoff), limit}))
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
