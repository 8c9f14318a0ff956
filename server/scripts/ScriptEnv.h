#pragma once
// What every game script runs with: the storage, the clock, the service settings, a way to
// reach a player in real time, and the one match service that owns every change to a match.
// The service's script hook builds a ScriptCall per request (see GameScripts.h).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Clock.h"
#include "server/match/BagRandom.h"
#include "server/match/TurnVerifier.h"
#include "server/service/ReasonCodes.h"
#include "server/service/RequestError.h"

namespace server::store {
class Database;
class AccountStore;
}  // namespace server::store

namespace server::scripts {

using Json = nlohmann::ordered_json;

// A refusal the caller sees: the service's one error type, with a code of the one table.
using ScriptFailure = server::RequestError;
namespace Reason = server::reason::game;

// The settings the scripts answer with (the service's settings file, "[client]").
struct ScriptSettings {
    int messagesVersion = 1;
    int androidVersion = 1;
    std::string leadError = "false";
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

// Queues one real-time match frame for a player; sent once the script has succeeded.
using EventSink = std::function<void(const std::string& toProfileId, const std::string& operation,
                                     const std::string& matchId, const Json& status, const Json& from)>;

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
};

struct ScriptEnv {
    store::Database& db;
    store::AccountStore& accounts;
    const core::Clock& clock;
    GameRuntime& runtime;
    const ScriptSettings& settings;
    EventSink events;
    // Queues an achievement won; empty: stored at once. Like the frames, handed on only after the
    // work that earned it has committed.
    std::function<void(const std::string& profileId, const std::string& achievementId)> awards = {};
    // Called after each commit whose frames and awards were handed on: they go out even if the
    // call is refused afterwards (a turn on an overdue match settles it, then is refused).
    std::function<void()> committed = {};

    std::int64_t NowMs() const;
};

struct ScriptCall {
    ScriptEnv& env;
    std::string profileId;
    bool accountSysAdmin = false;  // the account's own administrator flag
    const Json& args;
    // Queues the password-reset mail to an attached e-mail address.
    std::function<void(const std::string& emailAddress)> sendResetMail;
};

using ScriptFn = std::function<Json(ScriptCall&)>;
using ScriptTable = std::map<std::string, ScriptFn>;

// The scripts of each area, added to one table.
void AddReadScripts(ScriptTable& table);
void AddCreateScripts(ScriptTable& table);
void AddUpdateScripts(ScriptTable& table);
void AddDeleteScripts(ScriptTable& table);
void AddMessagesScripts(ScriptTable& table);
void AddAdminScripts(ScriptTable& table);
ScriptTable AllGameScripts();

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
