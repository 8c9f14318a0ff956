// Hooks the game scripts, their tables and the overdue-match sweeper into the service.
#include "server/service/GameScripts.h"

#include <chrono>
#include <memory>

#include "server/scripts/MatchService.h"
#include "server/scripts/ScriptEnv.h"
#include "server/scripts/ServiceClock.h"
#include "server/service/ScriptContext.h"
#include "server/service/ReasonCodes.h"
#include "server/service/RequestError.h"
#include "server/service/ScriptRegistry.h"
#include "server/store/StoreError.h"

namespace server {
namespace {

using scripts::GameRuntime;
using scripts::Json;

scripts::EventSink SinkOf(ScriptContext& ctx) {
    return [&ctx](const std::string& to, const std::string& operation, const std::string& matchId, const Json& status,
                  const Json& from) { ctx.SendMatchEvent(to, operation, matchId, status, from); };
}

// The scripts' frames and awards go into the context, the request's one outbox; each commit
// marks what it handed on as sent whatever the call does afterwards.
scripts::ScriptEnv EnvOf(ScriptContext& ctx, const scripts::ServiceClock& clock, GameRuntime& runtime,
                         const scripts::ScriptSettings& settings) {
    scripts::ScriptEnv env{ctx.Db(), ctx.Accounts(), clock, runtime, settings, SinkOf(ctx)};
    env.awards = [&ctx](const std::string& player, const std::string& achievement) { ctx.Award(player, achievement); };
    env.committed = [&ctx] { ctx.Commit(); };
    return env;
}

// A lost race inside the store reads like every other lost race.
template <class F>
auto Translated(F&& fn) {
    try {
        return fn();
    } catch (const store::ConflictError&) {
        throw RequestError(409, reason::kConflict, "another change came first; load again and retry");
    }
}

// The settings file's values, unless the environment overrides them.
scripts::ScriptSettings SettingsOf(const GameRuntime& runtime, const ServiceConfig& config) {
    return runtime.Overrides().Over(
        {config.client.messagesVersion, config.client.androidVersion, config.client.leadError});
}

Json RunScript(GameRuntime& runtime, const scripts::ScriptFn& fn, ScriptContext& ctx, const Json& args) {
    if (!args.is_object()) throw ScriptError(400, scripts::Reason::BadArgument, "scriptData must be an object");
    scripts::ServiceClock clock([&ctx] { return ctx.NowMs(); });
    const scripts::ScriptSettings settings = SettingsOf(runtime, ctx.Config());
    scripts::ScriptEnv env = EnvOf(ctx, clock, runtime, settings);
    scripts::ScriptCall call{env, ctx.ProfileId(), ctx.IsSysAdmin(), args,
                             [&ctx](const std::string& address) { ctx.SendPasswordResetMail(address); }};
    return Translated([&] { return fn(call); });
}

}  // namespace

void RegisterGameScripts(ScriptRegistry& registry) {
    auto runtime =
        std::make_shared<GameRuntime>(match::SecureRandomBits(), scripts::SettingOverrides::FromEnvironment());
    registry.RegisterDatabaseSetup([](store::Database& db) {
        scripts::RegisterGameSchema(db);
    });
    for (auto& [name, fn] : scripts::AllGameScripts())
        registry.Register(name, [runtime, fn = fn](ScriptContext& ctx, const Json& args) {
            return RunScript(*runtime, fn, ctx, args);
        });
    // Granted by the game's rules only: wins and streaks by the match endings, places by
    // "create/awardAchivement" after checking the boards.
    registry.ReserveAchievements({"row3", "row5", "row10", "won50", "won100", "won500", "top100week",
                                  "top100month", "top100year", "winnerweek", "winnermonth", "winneryear"});
    registry.RegisterAccountDeletion([runtime](store::Tx& tx, ScriptContext& ctx, const std::string& profileId) {
        scripts::ServiceClock clock([&ctx] { return ctx.NowMs(); });
        const scripts::ScriptSettings settings = SettingsOf(*runtime, ctx.Config());
        scripts::ScriptEnv env = EnvOf(ctx, clock, *runtime, settings);
        std::vector<std::pair<std::string, std::string>> awards;
        scripts::MatchService(env).ForfeitAllOf(tx, profileId, awards);
        for (const auto& [player, achievement] : awards) ctx.Award(player, achievement);
    });
    registry.RegisterTask("game/settleOverdueMatches", std::chrono::seconds(60), [runtime](ScriptContext& ctx) {
        scripts::ServiceClock clock([&ctx] { return ctx.NowMs(); });
        const scripts::ScriptSettings settings = SettingsOf(*runtime, ctx.Config());
        scripts::ScriptEnv env = EnvOf(ctx, clock, *runtime, settings);
        Translated([&] { return scripts::MatchService(env).SweepOverdue(); });
    });
}

}  // namespace server
