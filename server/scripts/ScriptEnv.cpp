/*
 * Builds what a script runs with, in two lifetimes. A GameRuntime lasts across calls and holds the
 * environment's overrides, the turn verifier, the random source and one board cache behind a
 * mutex. A ScriptEnv is made over a single ScriptContext and lays those overrides on the
 * configured settings as it is constructed. The argument readers at the end hand each member to
 * Params, so scripts share one set of checks.
 */
#include "server/scripts/ScriptEnv.h"

#include <chrono>
#include <cstdlib>

#include "server/match/RulesBoardJudge.h"
#include "server/scripts/BoardCache.h"
#include "server/service/Params.h"
#include "server/service/ScriptContext.h"

namespace server::scripts {
namespace {

// Unset, empty or not a whole number: no override.
std::optional<int> EnvironmentInt(const char* name) {
    const char* text = std::getenv(name);
    // The empty text needs its own test: strtol would give 0 for it and leave end at the
    // terminator, which passes the check below as an override of 0. That check turns away "12x",
    // where end stops at the x.
    if (!text || !*text) return std::nullopt;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0') return std::nullopt;
    return static_cast<int>(value);
}

// The settings file's values, unless the environment overrides them.
ScriptSettings SettingsOf(const GameRuntime& runtime, const ServiceConfig& config) {
    // The values go by position into ScriptSettings, so their order must follow its members; the
    // two version numbers could be swapped without a compile error.
    return runtime.Overrides().Over(
        {config.client.messagesVersion, config.client.androidVersion, config.client.leadError, config.bots});
}

}  // namespace

SettingOverrides SettingOverrides::FromEnvironment() {
    SettingOverrides overrides;
    overrides.messagesVersion = EnvironmentInt("QUIBBIX_MESSAGES_VERSION");
    overrides.androidVersion = EnvironmentInt("QUIBBIX_ANDROID_VERSION");
    if (const char* lead = std::getenv("QUIBBIX_LEAD_ERROR"); lead && *lead) overrides.leadError = lead;
    return overrides;
}

ScriptSettings SettingOverrides::Over(ScriptSettings settings) const {
    if (messagesVersion) settings.messagesVersion = *messagesVersion;
    if (androidVersion) settings.androidVersion = *androidVersion;
    if (leadError) settings.leadError = *leadError;
    return settings;
}

// An empty judge is replaced by RulesBoardJudge, so the verifier has one to work with.
GameRuntime::GameRuntime(match::RandomBits bits, SettingOverrides overrides, match::BoardJudge judge)
    : overrides_(std::move(overrides)),
      verifier_(std::make_unique<match::TurnVerifier>(judge ? std::move(judge) : match::RulesBoardJudge())),
      random_(std::move(bits)) {}

GameRuntime::GameRuntime(std::uint64_t seed, SettingOverrides overrides, match::BoardJudge judge)
    : GameRuntime(match::SeededRandomBits(seed), std::move(overrides), std::move(judge)) {}

// Defined here because the header only declares BoardCache, and unique_ptr needs the whole type to
// delete it.
GameRuntime::~GameRuntime() = default;

// Keeps one cache, for the database last asked for. A call with another database destroys it, so a
// reference from an earlier call must not be used after that.
BoardCache& GameRuntime::Boards(store::Database& db) {
    std::lock_guard lock(boardsMutex_);
    if (!boards_ || &boards_->Db() != &db) boards_ = std::make_unique<BoardCache>(db);
    return *boards_;
}

// The clock holds a reference to the context and asks it again at each reading, so a ScriptEnv
// must not outlive its context. The settings are a copy fixed at construction.
ScriptEnv::ScriptEnv(ScriptContext& context, GameRuntime& gameRuntime)
    : outbox(context),
      db(context.Db()),
      accounts(context.Accounts()),
      runtime(gameRuntime),
      clock([&context] { return context.NowMs(); }),
      settings(SettingsOf(gameRuntime, context.Config())) {}

bool ScriptCall::AccountSysAdmin() const { return env.outbox.IsSysAdmin(); }

std::int64_t ScriptEnv::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.UtcNow().time_since_epoch()).count();
}

// The game's members go through the service's one reader, with the scripts' reason code.
std::string TextArg(const Json& args, const char* key, size_t maxLength) {
    return Params(args, Params::kScriptCodes).Text(key, maxLength, true);
}

Json JsonTextArg(const Json& args, const char* key) { return Params(args, Params::kScriptCodes).JsonText(key); }

Json RecordArg(const Json& args, const char* key) { return Params(args, Params::kScriptCodes).Record(key); }

}  // namespace server::scripts
