#include "server/scripts/BotPlayers.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#include "core/Game.h"
#include "core/TimeStamps.h"
#include "server/bot/BotPushTexts.h"
#include "server/bot/BotTurnRecord.h"
#include "server/scripts/MatchService.h"
#include "server/scripts/PlayerDirectory.h"
#include "server/service/ScriptContext.h"
#include "server/store/AccountStore.h"
#include "server/store/Database.h"
#include "server/store/Tx.h"

namespace server::scripts {
namespace {

constexpr const char* kSwitchKey = "switched_off";
constexpr int kPairingsPerRound = 10;
// Turns taken in one round (the oldest due first); the rest wait for the next round, a second on.
constexpr std::size_t kTurnsPerRound = 100;

// A stable number from a text: the same move of a match always gives the same delay and the
// same finder seed, also after a restart.
std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// "$1, $2, ..." for a list of bound values.
std::string Placeholders(std::size_t count, std::size_t first = 1) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += (i ? ", $" : "$") + std::to_string(first + i);
    return text;
}

std::vector<store::Value> Ids(const std::map<std::string, BotAccount>& bots) {
    std::vector<store::Value> ids;
    for (const auto& [id, bot] : bots) ids.emplace_back(id);
    return ids;
}

// The tiles a computer player draws: asked for as a client asks, through the reveal of the
// bag's next tiles ("update/revealTiles").
std::vector<core::Tile> DrawForTurn(ScriptEnv& env, const BotAccount& bot, const std::string& matchId,
                                    std::size_t count) {
    const Json answer = MatchService(env).Reveal(bot.id, matchId, static_cast<int>(count));
    return core::ParseBagTiles(answer.at("@revealedTiles").get<std::vector<std::string>>());
}

void PlayTurn(ScriptEnv& env, const BotAccount& bot, const std::string& matchId, const BotPlayers::PushSink& push) {
    MatchService matches(env);
    const core::Game view = core::GameFromJson(matches.GameData(bot.id, matchId).at("@thisMatch"));
    if (!view.whosTurn || *view.whosTurn != bot.id) return;  // moved meanwhile
    // Seeded by the move stamp: a round that revealed a draw and then lost its submit finds the
    // same turn again, and so asks for the same tiles.
    bot::MoveFinder finder(bot.level, Fnv1a(matchId + "#" + view.nextTurn.value_or("")));
    const bot::BotTurn turn = finder.FindTurn(bot::PositionFromGame(view));
    core::Game submitted;
    if (turn.kind == bot::TurnKind::None) {
        // Nothing to lay and nothing to draw: giving up ends the match now instead of holding
        // the opponent until the turn runs out.
        submitted = view;
        submitted.lastMove = std::string(core::LastMove::Forfeit);
    } else {
        const std::size_t draws = turn.kind == bot::TurnKind::Lay ? 0 : turn.given.size() + 1;
        std::vector<core::Tile> drawn;
        if (draws > 0) drawn = DrawForTurn(env, bot, matchId, draws);
        submitted = bot::SubmissionFor(view, turn, drawn);
    }
    matches.TakeTurn(bot.id, matchId, core::ToJson(submitted));
    const std::string text = bot::PushTextAfterTurn(view.oppLanguage.value_or(""), *submitted.lastMove, bot.name);
    if (push && view.oppToken && !view.oppToken->empty() && !text.empty()) push(*view.oppToken, text);
}

template <class F>
bool Attempt(const char* what, const std::string& matchId, F&& fn) {
    try {
        fn();
        return true;
    } catch (const ScriptFailure& failure) {
        spdlog::info("event=bot_call_refused call={} match={} reason={} message=\"{}\"", what, matchId,
                     failure.ReasonCode(), failure.what());
    } catch (const std::exception& e) {
        spdlog::warn("event=bot_call_failed call={} match={} error=\"{}\"", what, matchId, e.what());
    }
    return false;
}

}  // namespace

void RegisterBotSchema(store::Database& db) {
    db.RegisterProfileCleanup("bot", [](store::Tx& tx, const std::string& id) {
        tx.Exec("DELETE FROM qb_bots WHERE player_id = $1", {id});
    });
    db.RegisterMigrations("bot", {R"SQL(
CREATE TABLE qb_bots (
    name TEXT PRIMARY KEY,
    player_id TEXT NOT NULL UNIQUE,
    level TEXT NOT NULL
);
CREATE TABLE qb_bot_settings (
    name TEXT PRIMARY KEY,
    value BIGINT NOT NULL
);
CREATE INDEX qb_matches_next_player ON qb_matches (next_player, finished)
)SQL",
                                  // next_player changes on every turn: the computer players'
                                  // matches are found through the players' indexes instead.
                                  "DROP INDEX qb_matches_next_player"});
}

int BotPlayers::DelaySeconds(const BotsConfig& config, const std::string& matchId, const std::string& moveStamp) {
    const int low = std::max(0, config.minDelaySeconds);
    const int high = std::max(low, config.maxDelaySeconds);
    const auto span = static_cast<std::uint64_t>(high - low + 1);
    return low + static_cast<int>(Fnv1a(matchId + "@" + moveStamp) % span);
}

std::map<std::string, BotAccount> BotPlayers::EnsureAccounts(ScriptEnv& env) {
    const auto& config = env.settings.bots;
    return env.db.Transact([&](store::Tx& tx) {
        std::map<std::string, BotAccount> bots;
        for (const auto& entry : config.players) {
            BotAccount bot;
            bot.name = entry.name;
            if (!bot::ParseBotLevel(entry.level, bot.level)) continue;
            auto rows = tx.Exec("SELECT player_id, level FROM qb_bots WHERE name = $1", {entry.name});
            if (rows.empty()) {
                store::Profile profile;
                profile.userName = entry.name;
                profile.language = "en";
                profile.createdAt = env.NowMs();
                bot.id = store::AccountStore::CreateProfileIn(tx, profile).id;
                tx.Exec("INSERT INTO qb_bots (name, player_id, level) VALUES ($1, $2, $3)",
                        {entry.name, bot.id, bot::BotLevelName(bot.level)});
            } else {
                bot.id = rows.front()["player_id"].AsText();
                if (rows.front()["level"].AsText() != bot::BotLevelName(bot.level))
                    tx.Exec("UPDATE qb_bots SET level = $1 WHERE name = $2", {bot::BotLevelName(bot.level), entry.name});
            }
            auto record = PlayerDirectory::Find(tx, bot.id);
            if (!record || !record->ComputerPlayer() || record->Name() != bot.name) {
                Json data = record ? record->data : Json::object();
                data["userId"] = bot.id;
                data["userName"] = bot.name;
                if (!record) data["language"] = "en";
                data = PlayerDirectory::NormalisedPlayerData(data);
                data["computerPlayer"] = true;
                PlayerDirectory::Put(tx, bot.id, data, store::AccountStore::NewId());
            }
            bots.emplace(bot.id, bot);
        }
        return bots;
    });
}

bool BotPlayers::SwitchedOn(ScriptEnv& env) {
    if (!env.settings.bots.enabled) return false;
    auto rows = env.db.Exec("SELECT value FROM qb_bot_settings WHERE name = $1", {kSwitchKey});
    return rows.empty() || rows.front()["value"].AsInt() == 0;
}

void BotPlayers::SetSwitch(ScriptEnv& env, bool on) {
    env.db.Transact([&](store::Tx& tx) {
        tx.Exec("DELETE FROM qb_bot_settings WHERE name = $1", {kSwitchKey});
        tx.Exec("INSERT INTO qb_bot_settings (name, value) VALUES ($1, $2)", {kSwitchKey, on ? 0 : 1});
    });
}

BotRound BotPlayers::PlayRound(ScriptEnv& env, const PushSink& push) {
    // Rounds never overlap in one process: one that is due while another runs waits for it.
    static std::mutex running;
    std::lock_guard lock(running);
    BotRound round;
    if (env.settings.bots.players.empty()) return round;

    const auto bots = EnsureAccounts(env);
    if (bots.empty()) return round;
    const bool on = SwitchedOn(env);
    const auto ids = Ids(bots);
    const std::int64_t nowMs = env.NowMs();

    // Invitations: answered at once.
    // The player to move is one of the two, so a match of a computer player is found through
    // the players' indexes, running ones only; next_player has no index (it changes every turn).
    const std::string botIds = "(" + Placeholders(ids.size()) + ")";
    const std::string ofBots = "finished = 0 AND (player_a IN " + botIds + " OR player_b IN " + botIds +
                               ") AND next_player IN " + botIds;
    auto invites = env.db.Exec(
        "SELECT id, next_player FROM qb_matches WHERE " + ofBots + " AND game_state = 'invite' ORDER BY created_at",
        ids);
    for (const auto& row : invites) {
        const std::string matchId = row["id"].AsText();
        const std::string botId = row["next_player"].AsText();
        const bool done = Attempt(on ? "accept" : "decline", matchId, [&] {
            if (on) {
                MatchService(env).Accept(botId, matchId);
            } else {
                MatchService(env).Reject(botId, matchId);
            }
        });
        (done ? (on ? round.accepted : round.declined) : round.failed)++;
    }

    // Random matchmaking: whoever has waited too long gets a computer player.
    const int wait = env.settings.bots.randomWaitSeconds;
    if (on && wait > 0) {
        auto waiting = env.db.Exec(
            "SELECT player_id FROM qb_match_queue WHERE queue = 'random' AND queued_at <= $1 ORDER BY queued_at "
            "LIMIT $2",
            {nowMs - static_cast<std::int64_t>(wait) * 1000, kPairingsPerRound});
        for (const auto& row : waiting) {
            const std::string playerId = row["player_id"].AsText();
            if (bots.count(playerId)) continue;
            auto it = bots.begin();
            std::advance(it, static_cast<long>(Fnv1a(playerId) % bots.size()));
            const std::string botId = it->first;
            const bool done = Attempt("pair", playerId, [&] {
                Json answer = MatchService(env).FindOpponent(botId, false);
                // Someone else took the waiting player first: the computer player never waits.
                if (answer.value("action", "") != "joinedGame")
                    env.db.Exec("DELETE FROM qb_match_queue WHERE player_id = $1", {botId});
            });
            (done ? round.paired : round.failed)++;
        }
    }

    // Turns: each match where a computer player is to move, once its delay has passed.
    auto due = env.db.Exec(
        "SELECT id, next_player, next_turn FROM qb_matches WHERE " + ofBots +
            " AND game_state = 'accepted' ORDER BY next_turn",
        ids);
    std::vector<std::pair<const BotAccount*, std::string>> turns;  // the oldest first, at most kTurnsPerRound
    for (const auto& row : due) {
        if (turns.size() >= kTurnsPerRound) break;
        const std::string matchId = row["id"].AsText();
        const std::string moveStamp = row["next_turn"].AsText();
        if (const auto stamp = core::ReadMoveStamp(moveStamp)) {
            const auto dueAt = *stamp + std::chrono::seconds(DelaySeconds(env.settings.bots, matchId, moveStamp));
            if (std::chrono::duration_cast<std::chrono::milliseconds>(dueAt.time_since_epoch()).count() > nowMs) continue;
        }
        turns.emplace_back(&bots.at(row["next_player"].AsText()), matchId);
    }
    // Spread over the request workers; each turn is a call of its own, with its own outbox.
    std::atomic<int> played{0}, failed{0};
    env.outbox.Spread(static_cast<int>(turns.size()), [&](ScriptContext& context, int i) {
        const auto& [bot, matchId] = turns[static_cast<std::size_t>(i)];
        ScriptEnv partEnv(context, env.runtime);
        const PushSink own = [&context](const std::vector<std::string>& pushIds, const std::string& text) {
            context.SendPush(pushIds, text);
            context.Commit();
        };
        const PushSink& sink = &context == &env.outbox ? push : own;
        (Attempt("turn", matchId, [&] { PlayTurn(partEnv, *bot, matchId, sink); }) ? played : failed)++;
    });
    round.turns = played;
    round.failed += failed;
    return round;
}

}  // namespace server::scripts
