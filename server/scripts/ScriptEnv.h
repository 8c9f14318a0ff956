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

namespace server::store {
class Database;
class AccountStore;
}  // namespace server::store

namespace server::scripts {

using Json = nlohmann::ordered_json;

// A refusal the caller sees: HTTP status, reason code (45000..45999 for the game scripts) and
// a message.
class ScriptFailure : public std::runtime_error {
public:
    ScriptFailure(int status, int reasonCode, const std::string& message)
        : std::runtime_error(message), status_(status), reasonCode_(reasonCode) {}
    int Status() const { return status_; }
    int ReasonCode() const { return reasonCode_; }

private:
    int status_;
    int reasonCode_;
};

// Reason codes of the game scripts.
namespace Reason {
inline constexpr int BadArgument = 45001;     // 400: a member missing, mistyped or out of range
inline constexpr int NotFound = 45002;        // 404: no such match or player
inline constexpr int NotAPlayer = 45003;      // 403: the caller does not play in the match
inline constexpr int NotYourTurn = 45004;     // 409
inline constexpr int MatchOver = 45005;       // 409
inline constexpr int OutOfDate = 45006;       // 409: the match changed since it was loaded
inline constexpr int IllegalTurn = 45007;     // 422: tiles conjured or lost, illegal board, ...
inline constexpr int NotAllowed = 45008;      // 403: not an administrator, someone else's record
inline constexpr int WrongState = 45009;      // 409: invitation already answered, match running
inline constexpr int Conflict = 45010;        // 409: a simultaneous change won
}  // namespace Reason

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

// Argument readers: each throws ScriptFailure(400, BadArgument) naming the member.
std::string TextArg(const Json& args, const char* key, size_t maxLength = 256);
// A member whose value is a JSON text (the turn's members): parsed; a plain string that is not
// JSON is taken as that string.
Json JsonTextArg(const Json& args, const char* key);
// A JSON text member, or an object given directly.
Json RecordArg(const Json& args, const char* key);

}  // namespace server::scripts
