#pragma once
// The computer players: ordinary accounts that the service plays itself, through the same
// script calls a client makes (accepting an invitation, loading its match, submitting its
// turn). One round, run every second by the task "bot/play":
//
// - the configured accounts exist (made on first use, found by search, on the leaderboards,
//   their profile record marked "computerPlayer");
// - invitations to them are accepted at once (declined while they are switched off);
// - a player waiting for a random opponent longer than the setting is paired with one;
// - each match where one is to move gets its turn once the human-like delay after the last
//   move has passed. Everything is read from storage, so a turn pending at a restart is taken
//   after it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "server/bot/MoveFinder.h"
#include "server/scripts/ScriptEnv.h"

namespace server::store {
class Database;
class Tx;
}  // namespace server::store

namespace server::scripts {

struct BotAccount {
    std::string id;
    std::string name;
    bot::BotLevel level = bot::BotLevel::Easy;
};

struct BotRound {
    int accepted = 0;
    int declined = 0;
    int paired = 0;
    int turns = 0;
    int failed = 0;  // calls refused (a simultaneous change won); tried again next round
};

class BotPlayers {
public:
    // Queues a push text to the given device push ids (sent after the round, as a script's).
    using PushSink = std::function<void(const std::vector<std::string>& pushIds, const std::string& message)>;

    static BotRound PlayRound(ScriptEnv& env, const PushSink& push);

    // The accounts of the configured computer players, by profile id; made when missing.
    static std::map<std::string, BotAccount> EnsureAccounts(ScriptEnv& env);
    // Switched on by the settings and not switched off by an administrator.
    static bool SwitchedOn(ScriptEnv& env);
    // An administrator's switch, kept in storage.
    static void SetSwitch(ScriptEnv& env, bool on);

    // Seconds a computer player waits after the last move of a match (its move stamp) before
    // its turn.
    static int DelaySeconds(const BotsConfig& config, const std::string& matchId, const std::string& moveStamp);
};

// The tables of the computer players (module "bot"); call with RegisterGameSchema.
void RegisterBotSchema(store::Database& db);

}  // namespace server::scripts
