#pragma once
// What every game script runs with: the call's context (storage, clock, settings, the one
// outbox) and the runtime; the service's registry runs each script with a ScriptCall built per
// request (GameRegistrar).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Clock.h"
#include "server/match/BagRandom.h"
#include "server/match/TurnVerifier.h"
#include "server/scripts/ServiceClock.h"
#include "server/service/ReasonCodes.h"
#include "server/service/RequestError.h"
#include "server/service/ServiceConfig.h"

namespace server {
class ScriptContext;
class ScriptRegistry;
}  // namespace server

namespace server::store {
class Database;
class AccountStore;
}  // namespace server::store

namespace server::scripts {

class BoardCache;

using Json = nlohmann::ordered_json;

// A refusal the caller sees: the service's one error type, with a code of the one table.
using ScriptFailure = server::RequestError;
namespace Reason = server::reason::game;

// The settings the scripts answer with (the service's settings file, "[client]").
struct ScriptSettings {
    int messagesVersion = 1;
    int androidVersion = 1;
    std::string leadError = "false";
    BotsConfig bots;  // the computer players ("[bots]")
};

// QUIBBIX_MESSAGES_VERSION, QUIBBIX_ANDROID_VERSION and QUIBBIX_LEAD_ERROR, read once when the
// scripts are registered; each one that is set wins over the settings file.
struct SettingOverrides {
    std::optional<int> messagesVersion;
    std::optional<int> androidVersion;
    std::optional<std::string> leadError;

    static SettingOverrides FromEnvironment();
    ScriptSettings Over(ScriptSettings settings) const;
};

// What lives as long as the registered scripts: the source of chance (deals and the bag's secret
// order), the turn verifier and the environment's setting overrides.
class GameRuntime {
public:
    // The service's own: bits from the cryptographic source.
    explicit GameRuntime(match::RandomBits bits, SettingOverrides overrides = {}, match::BoardJudge judge = {});
    // A reproducible one for tests and benchmarks.
    explicit GameRuntime(std::uint64_t seed, SettingOverrides overrides = {}, match::BoardJudge judge = {});
    ~GameRuntime();

    const SettingOverrides& Overrides() const { return overrides_; }
    const match::TurnVerifier& Verifier() const { return *verifier_; }
    // The leaderboards in memory for that database, made on first use.
    BoardCache& Boards(store::Database& db);
    // The source of chance, handed out one caller at a time.
    template <class F>
    auto WithRandom(F&& fn) {
        std::lock_guard lock(randomMutex_);
        return fn(random_);
    }

private:
    SettingOverrides overrides_;
    std::unique_ptr<match::TurnVerifier> verifier_;
    std::mutex randomMutex_;
    match::BitSource random_;
    std::mutex boardsMutex_;
    std::unique_ptr<BoardCache> boards_;
};

// What a game script runs with, over the service's context of the call (or of a task): the
// storage, the service's clock, the settings the scripts answer with, the runtime, and the
// context itself as the one outbox. Frames, pushes, mails and awards are queued there, inside
// the transaction that causes them (ScriptContext::Transact), and sent by the service only
// after the commit.
struct ScriptEnv {
    ScriptEnv(ScriptContext& context, GameRuntime& runtime);
    ScriptEnv(const ScriptEnv&) = delete;
    ScriptEnv& operator=(const ScriptEnv&) = delete;

    ScriptContext& outbox;
    store::Database& db;
    store::AccountStore& accounts;
    GameRuntime& runtime;
    const ServiceClock clock;
    const ScriptSettings settings;

    std::int64_t NowMs() const;
    BoardCache& Boards() const { return runtime.Boards(db); }
};

struct ScriptCall {
    ScriptEnv& env;
    std::string profileId;
    const Json& args;

    // The account's own administrator flag.
    bool AccountSysAdmin() const;
};

// A game script. Registered by name straight into the service's registry (GameRegistrar::Add),
// which runs it with a ScriptCall built over the call's context.
using ScriptFn = std::function<Json(ScriptCall&)>;
// Its text form: appends the text of the reply that the script's Json would dump to.
using TextScriptFn = std::function<void(ScriptCall&, std::string& out)>;

struct GameRegistrar {
    ScriptRegistry& registry;
    std::shared_ptr<GameRuntime> runtime;

    void Add(const std::string& name, ScriptFn fn) const;
    // The same script with a text form beside it, for the service's replies.
    void Add(const std::string& name, ScriptFn fn, TextScriptFn text) const;
};

// The scripts of each area.
void AddReadScripts(const GameRegistrar& game);
void AddCreateScripts(const GameRegistrar& game);
void AddUpdateScripts(const GameRegistrar& game);
void AddDeleteScripts(const GameRegistrar& game);
void AddMessagesScripts(const GameRegistrar& game);
void AddAdminScripts(const GameRegistrar& game);
void AddBotScripts(const GameRegistrar& game);

// Everything of the game with this runtime: the scripts, the database set-up, the sweeper of
// overdue matches, the account-deletion hook and the achievements only the game grants. The
// service's hook (server/service/GameScripts.h) passes the cryptographic runtime; tests and
// benchmarks a seeded one.
void RegisterGameScripts(ScriptRegistry& registry, std::shared_ptr<GameRuntime> runtime);

// Registers the migrations of the game tables and their part of deleting a profile; call
// before Database::Migrate().
void RegisterGameSchema(store::Database& db);

// Argument readers over the service's one reader (Params): each throws ScriptFailure(400,
// BadArgument) naming the member; texts never hold control characters.
std::string TextArg(const Json& args, const char* key, size_t maxLength = 256);
// A member whose value is a JSON text (the turn's members): parsed; a plain string that is not
// JSON is taken as that string.
Json JsonTextArg(const Json& args, const char* key);
// A JSON text member, or an object given directly.
Json RecordArg(const Json& args, const char* key);

}  // namespace server::scripts
