// Registers the game scripts, their tables and the overdue-match sweeper straight into the
// service's registry.
#include "server/service/GameScripts.h"

#include <chrono>
#include <memory>

#include "server/scripts/BoardCache.h"
#include "server/scripts/BotPlayers.h"
#include "server/scripts/Leaderboards.h"
#include "server/scripts/MatchService.h"
#include "server/scripts/ScriptEnv.h"
#include "server/scripts/SocialStore.h"
#include "server/service/ReasonCodes.h"
#include "server/service/RequestError.h"
#include "server/service/ScriptContext.h"
#include "server/service/ScriptRegistry.h"
#include "server/store/Store.h"
#include "server/store/StoreError.h"

namespace server {
namespace {

using scripts::GameRuntime;
using scripts::Json;

// A lost race inside the store reads like every other lost race.
template <class F>
auto Translated(F&& fn) {
    try {
        return fn();
    } catch (const store::ConflictError&) {
        throw RequestError(409, reason::kConflict, "another change came first; load again and retry");
    }
}

}  // namespace

void RegisterGameScripts(ScriptRegistry& registry) {
    scripts::RegisterGameScripts(registry, std::make_shared<GameRuntime>(match::SecureRandomBits(),
                                                                         scripts::SettingOverrides::FromEnvironment()));
}

namespace scripts {

void GameRegistrar::Add(const std::string& name, ScriptFn fn) const {
    registry.Register(name, [runtime = runtime, fn = std::move(fn)](ScriptContext& ctx, const Json& args) {
        if (!args.is_object()) throw RequestError(400, Reason::BadArgument, "scriptData must be an object");
        ScriptEnv env(ctx, *runtime);
        ScriptCall call{env, ctx.ProfileId(), args};
        return Translated([&] { return fn(call); });
    });
}

void GameRegistrar::Add(const std::string& name, ScriptFn fn, TextScriptFn text) const {
    Add(name, std::move(fn));
    registry.RegisterText(name, [runtime = runtime, text = std::move(text)](ScriptContext& ctx, const Json& args,
                                                                             std::string& out) {
        if (!args.is_object()) throw RequestError(400, Reason::BadArgument, "scriptData must be an object");
        ScriptEnv env(ctx, *runtime);
        ScriptCall call{env, ctx.ProfileId(), args};
        Translated([&] { text(call, out); });
    });
}

void RegisterGameScripts(ScriptRegistry& registry, std::shared_ptr<GameRuntime> runtime) {
    registry.RegisterDatabaseSetup([](store::Database& db) { RegisterGameSchema(db); });
    const GameRegistrar game{registry, runtime};
    AddReadScripts(game);
    AddCreateScripts(game);
    AddUpdateScripts(game);
    AddDeleteScripts(game);
    AddMessagesScripts(game);
    AddAdminScripts(game);
    AddBotScripts(game);
    // Granted by the game's rules only: wins and streaks by the match endings, places by
    // "create/awardAchivement" after checking the boards.
    registry.ReserveAchievements({"row3", "row5", "row10", "won50", "won100", "won500", "top100week",
                                  "top100month", "top100year", "winnerweek", "winnermonth", "winneryear"});
    // The forfeits' frames and awards go into the deleting call's outbox, sent after its commit.
    registry.RegisterAccountDeletion([runtime](store::Tx& tx, ScriptContext& ctx, const std::string& profileId) {
        ScriptEnv env(ctx, *runtime);
        MatchService(env).ForfeitAllOf(tx, profileId);
    });
    // The ranks in memory are read from the table before the first call: at 100k rows a board's
    // period takes seconds to read, which no player's call should wait for.
    registry.RegisterWarmUp([runtime](ScriptContext& ctx) {
        ScriptEnv env(ctx, *runtime);
        const auto now = env.clock.UtcNow();
        env.db.Transact([&](store::Tx& tx) {
            for (const auto& board : Leaderboards::Boards())
                for (const bool previous : {false, true})
                    env.Boards().RowOf(tx, board, Leaderboards::PeriodKey(board, now, previous), "");
        });
    });
    // A player's push reaches only the players they play or who have them as a friend.
    registry.RegisterPushAudience(SocialStore::MayPush);
    registry.RegisterTask("game/settleOverdueMatches", std::chrono::seconds(60), [runtime](ScriptContext& ctx) {
        ScriptEnv env(ctx, *runtime);
        Translated([&] { return MatchService(env).SweepOverdue(); });
    });
    registry.RegisterTask("bot/play", std::chrono::seconds(1), [runtime](ScriptContext& ctx) {
        ScriptEnv env(ctx, *runtime);
        // A push follows a committed turn, so it belongs to committed work too.
        Translated([&] {
            return BotPlayers::PlayRound(env, [&ctx](const std::vector<std::string>& ids, const std::string& text) {
                ctx.SendPush(ids, text);
                ctx.Commit();
            });
        });
    });
}

}  // namespace scripts
}  // namespace server
