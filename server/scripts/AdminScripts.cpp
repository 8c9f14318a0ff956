// The "admin/..." scripts. Each answers only a system administrator: a player whose account or
// stored profile record has sysAdmin set. The one exception is the error report every client
// sends when a loaded board fails its check: "admin/createStats" with {"ErrorGames": 1}.
#include <cstdio>

#include "server/scripts/MatchService.h"
#include "server/scripts/PlayerDirectory.h"
#include "server/scripts/ScriptEnv.h"
#include "server/scripts/Statistics.h"
#include "server/service/ScriptContext.h"
#include "server/store/AccountStore.h"
#include "server/store/Database.h"

namespace server::scripts {
namespace {

// The account's own flag is looked at first, so the stored profile is read, in a transaction of
// its own, only when that flag is unset; a caller with no profile record counts as no
// administrator. RequireAdmin turns a "no" into a refusal, while CreateStats needs the plain
// answer because it lets one kind of call through.
bool IsAdmin(ScriptCall& call) {
    if (call.AccountSysAdmin()) return true;
    auto record = call.env.db.Transact([&](store::Tx& tx) { return PlayerDirectory::Find(tx, call.profileId); });
    return record && record->SysAdmin();
}

// Leaves by exception, so a handler calls it before it reads an argument or touches the store, and
// the code after it can take the caller to be an administrator.
void RequireAdmin(ScriptCall& call) {
    if (!IsAdmin(call)) throw ScriptFailure(403, Reason::NotAllowed, "this script is for system administrators only");
}

Json GetStatistics(ScriptCall& call) {
    RequireAdmin(call);
    return call.env.db.Transact([&](store::Tx& tx) {
        const std::int64_t played = Statistics::Get(tx, "played");
        const std::int64_t random = Statistics::Get(tx, "random");
        const std::int64_t points = Statistics::Get(tx, "points");
        char average[32];
        // The cast keeps the fraction: 125 points over 10 matches give "12.5", as text and not as
        // a number. With nothing played the result is "0.0" instead of a division by zero. The
        // longest 64-bit total takes 22 characters here, sign included, so the buffer suffices.
        std::snprintf(average, sizeof average, "%.1f", played ? static_cast<double>(points) / played : 0.0);
        // The percentage is whole and cut off, and multiplying comes first: 1 random match of 3
        // gives 33, where dividing first would give 0.
        return Json{{"played", played},
                    {"random", random},
                    {"randomPercentage", played ? random * 100 / played : 0},
                    {"averagePoints", average},
                    {"errorGames", Statistics::Get(tx, "ErrorGames")},
                    {"timedOut", Statistics::Get(tx, "timedOut")}};
    });
}

Json GetUserData(ScriptCall& call) {
    RequireAdmin(call);
    const std::string profileId = TextArg(call.args, "profileId");
    auto profile = call.env.accounts.FindProfile(profileId);
    // A player without a stored record gets one, so that its entity id can be sent back with
    // "admin/updateUserData".
    auto record = call.env.db.Transact([&](store::Tx& tx) { return PlayerDirectory::FindOrCreate(tx, profileId); });
    // Either source alone is enough for an answer; what the other would have supplied goes out as
    // defaults or null.
    if (!profile && !record) throw ScriptFailure(404, Reason::NotFound, "no such player");
    std::string email;
    // With several e-mail identities the last one listed wins.
    for (const auto& identity : call.env.accounts.IdentitiesOf(profileId))
        if (identity.type == "Email") email = identity.externalId;
    Json entity = record ? Json{{"entityId", record->entityId}, {"version", record->version}, {"data", record->data}}
                         : Json{{"entityId", ""}, {"version", 0}, {"data", PlayerDirectory::NormalisedPlayerData({})}};
    Json account = {{"profileId", profileId},
                    {"playerName", profile ? Json(profile->userName) : Json(nullptr)},
                    {"emailAddress", email.empty() ? Json(nullptr) : Json(email)},
                    {"pictureUrl", profile && !profile->pictureUrl.empty() ? Json(profile->pictureUrl) : Json(nullptr)},
                    {"countryCode", record ? Json(record->Country()) : Json(nullptr)}};
    // The doubled braces make "userData" an object with a "data" member; a single pair would build
    // a two-element array.
    return Json{{"userEntity", entity}, {"userData", {{"data", account}}}};
}

Json UpdateUserData(ScriptCall& call) {
    RequireAdmin(call);
    const std::string entityId = TextArg(call.args, "entityId");
    Json given = RecordArg(call.args, "json");
    PlayerRecord record = call.env.db.Transact([&](store::Tx& tx) {
        auto existing = PlayerDirectory::FindByEntity(tx, entityId);
        if (!existing) throw ScriptFailure(404, Reason::NotFound, "no such profile record");
        // The new data is built from the submitted record, not merged into the stored one: only
        // the two members set next are carried over. They are set after normalising, so a
        // submission can change neither the owner nor the computer player mark.
        Json data = PlayerDirectory::NormalisedPlayerData(given);
        data["userId"] = existing->playerId;
        data["computerPlayer"] = existing->ComputerPlayer();  // the service's own mark
        // Checked on the final data, just before the only write, so a refused record changes
        // nothing.
        if (std::string problem = PlayerDirectory::ProblemWith(data); !problem.empty())
            throw ScriptFailure(400, Reason::BadArgument, problem);
        return PlayerDirectory::Put(tx, existing->playerId, data, entityId);
    });
    return Json{{"entityId", record.entityId}, {"version", record.version}};
}

Json SendPasswordReset(ScriptCall& call) {
    RequireAdmin(call);
    const std::string profileId = TextArg(call.args, "profileId");
    std::string email;
    for (const auto& identity : call.env.accounts.IdentitiesOf(profileId))
        if (identity.type == "Email") email = identity.externalId;
    // The address comes from the player's identities, never from the call's arguments.
    if (email.empty()) throw ScriptFailure(409, Reason::WrongState, "the player has no e-mail address attached");
    call.env.outbox.SendPasswordResetMail(email);
    return Json::object();
}

Json CreateStats(ScriptCall& call) {
    // Who asks is settled before the member is read: a player who is no administrator may send
    // the error report only.
    const bool admin = IsAdmin(call);
    Json counters = RecordArg(call.args, "statistics");
    // The whole object is compared: a count of 2 or a second counter makes it an administrator's
    // call. A count of 1.0 compares equal here but is refused below as no integer.
    const bool errorReport = counters == Json{{"ErrorGames", 1}};
    if (!errorReport && !admin) throw ScriptFailure(403, Reason::NotAllowed, "this script is for system administrators only");
    // Every counter is checked before the first is added, so one bad entry refuses the whole call.
    for (const auto& [name, value] : counters.items())
        if (!value.is_number_integer() || name.empty() || name.size() > 64)
            throw ScriptFailure(400, Reason::BadArgument, "counters are names with whole numbers");
    call.env.db.Transact([&](store::Tx& tx) {
        for (const auto& [name, value] : counters.items()) Statistics::Add(tx, name, value.get<std::int64_t>());
    });
    return Json::object();
}

// This is real matchmaking under the administrator's own profile id, not a dry run.
Json TestRandomGame(ScriptCall& call) {
    RequireAdmin(call);
    return MatchService(call.env).FindOpponent(call.profileId, false);
}

}  // namespace

// Registering a script adds no access check; each handler has to make its own.
void AddAdminScripts(const GameRegistrar& game) {
    game.Add("admin/getStatistics", GetStatistics);
    game.Add("admin/getUserData", GetUserData);
    game.Add("admin/updateUserData", UpdateUserData);
    game.Add("admin/sendPasswordResetUrl", SendPasswordReset);
    game.Add("admin/createStats", CreateStats);
    game.Add("admin/testRandomGame", TestRandomGame);
}

}  // namespace server::scripts
