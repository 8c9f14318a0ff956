// The "update/..." scripts: the own profile record, turns, endings and invitation answers.
#include "server/scripts/MatchService.h"
#include "server/scripts/PlayerDirectory.h"
#include "server/scripts/ScriptEnv.h"
#include "server/store/AccountStore.h"
#include "server/store/Database.h"

namespace server::scripts {
namespace {

Json UpdateUserData(ScriptCall& call) {
    Json given = RecordArg(call.args, "json");
    PlayerRecord record = call.env.db.Transact([&](store::Tx& tx) {
        return PlayerDirectory::PutOwn(tx, call.profileId, given, store::AccountStore::NewId());
    });
    return Json{{"entityId", record.entityId}, {"version", record.version}, {"data", record.data}};
}

std::string MatchIdArg(const Json& args) {
    // The turn's members are JSON texts: "\"abc\"" names the match abc.
    Json id = JsonTextArg(args, "matchId");
    return id.is_string() ? id.get<std::string>() : TextArg(args, "matchId");
}

Json TakeTurn(ScriptCall& call) {
    Json game = JsonTextArg(call.args, "gameData");
    if (!game.is_object()) throw ScriptFailure(400, Reason::BadArgument, "\"gameData\" must hold a game record");
    return MatchService(call.env).TakeTurn(call.profileId, MatchIdArg(call.args), game);
}

Json CompleteMatch(ScriptCall& call) {
    MatchService(call.env).Complete(call.profileId, TextArg(call.args, "matchId"));
    return Json::object();
}

Json AcceptInvite(ScriptCall& call) {
    return MatchService(call.env).Accept(call.profileId, TextArg(call.args, "matchId"));
}

Json RejectInvite(ScriptCall& call) {
    MatchService(call.env).Reject(call.profileId, TextArg(call.args, "matchId"));
    return Json::object();
}

}  // namespace

void AddUpdateScripts(ScriptTable& table) {
    table["update/updateUserData"] = UpdateUserData;
    table["update/takeTurn"] = TakeTurn;
    table["update/completeMatch"] = CompleteMatch;
    table["update/acceptInvite"] = AcceptInvite;
    table["update/rejectInvite"] = RejectInvite;
}

}  // namespace server::scripts
