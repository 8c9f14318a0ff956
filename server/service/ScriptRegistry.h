#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/service/ScriptContext.h"
#include "server/store/Database.h"

namespace server {

// The server scripts by name ("read/getGameData", "update/takeTurn", ...), periodic tasks, and
// the database set-up (migrations, profile cleanups) of the modules behind them. Fill it before
// Service::Start; it is read-only afterwards.
class ScriptRegistry {
public:
    // Gets the call's context and the request's "scriptData"; returns the "response" value.
    // ScriptError becomes the error answer; nlohmann::json::exception (a missing or mistyped
    // member) answers 400/40001; anything else 500.
    using Script =
        std::function<nlohmann::ordered_json(ScriptContext&, const nlohmann::ordered_json&)>;
    // A script's faster form for the service's replies: appends the text of its "response" value
    // to `out` (compact JSON, the bytes that value's dump() gives), or throws as the script does.
    using TextScript =
        std::function<void(ScriptContext&, const nlohmann::ordered_json&, std::string& out)>;
    using Task = std::function<void(ScriptContext&)>;
    using DatabaseSetup = std::function<void(store::Database&)>;
    // Runs inside the transaction that deletes an account, before its rows go; what it queues on
    // the context is sent after the commit.
    using AccountDeletion = std::function<void(store::Tx&, ScriptContext&, const std::string& profileId)>;
    // Whether the sender may push to this push id: true when the id belongs to a player the
    // sender has a relation with that the scripts can check (a match between the two, say).
    using PushAudience = std::function<bool(store::Tx&, const std::string& senderId, const std::string& pushId)>;

    struct TaskEntry {
        std::string name;
        std::chrono::seconds interval;
        Task fn;
    };

    // Registering a name again replaces the script (and drops a text form registered before).
    void Register(const std::string& name, Script fn);
    // The text form of a script registered under this name; the service answers with it, other
    // callers keep the script.
    void RegisterText(const std::string& name, TextScript fn);
    // Runs fn every `interval` on the service's pool (first run one interval after Start), with a
    // context whose caller is "" and not sysAdmin. Service::RunTask runs it at once (tests).
    void RegisterTask(const std::string& name, std::chrono::seconds interval, Task fn);
    // Runs fn once at Start, after the database is migrated and before the service listens, so
    // the first calls find what it prepares (caches filled from storage); a task's context.
    void RegisterWarmUp(Task fn);
    // Called with the opened database before it is migrated: register migrations
    // (Database::RegisterMigrations) and profile cleanups here.
    void RegisterDatabaseSetup(DatabaseSetup fn);
    void RegisterAccountDeletion(AccountDeletion fn);
    // Once any is registered, a push post reaches a push id only when one of them allows it.
    void RegisterPushAudience(PushAudience fn);
    // Achievements that only the scripts' own rules grant: "achievement/AWARD" refuses them.
    void ReserveAchievements(const std::vector<std::string>& ids);

    const Script* Find(const std::string& name) const;
    const TextScript* FindText(const std::string& name) const;
    std::vector<std::string> Names() const;
    const std::vector<TaskEntry>& Tasks() const { return tasks_; }
    const std::vector<Task>& WarmUps() const { return warmUps_; }
    void SetUpDatabase(store::Database& database) const;
    const std::vector<AccountDeletion>& AccountDeletions() const { return deletions_; }
    const std::vector<PushAudience>& PushAudiences() const { return audiences_; }
    const std::set<std::string>& ReservedAchievements() const { return reserved_; }

private:
    std::map<std::string, Script> scripts_;
    std::map<std::string, TextScript> texts_;
    std::vector<TaskEntry> tasks_;
    std::vector<Task> warmUps_;
    std::vector<DatabaseSetup> setups_;
    std::vector<AccountDeletion> deletions_;
    std::vector<PushAudience> audiences_;
    std::set<std::string> reserved_;
};

}  // namespace server
