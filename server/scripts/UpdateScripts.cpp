// The "update/..." scripts: the own profile record, turns and their draws, endings and
// invitation answers.
#include <algorithm>
#include <cctype>
#include <cstdint>

#include "core/Game.h"
#include "server/scripts/MatchService.h"
#include "server/scripts/PlayerDirectory.h"
#include "server/scripts/ScriptEnv.h"
#include "server/store/AccountStore.h"
#include "server/store/Database.h"

namespace server::scripts {
namespace {

// Stores the given record as the caller's own. The reply is built from the record PutOwn returns,
// not from the request, so the client learns the entityId and version that now apply.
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
    // A text that parses to something other than a JSON string, such as 123, is used as it stands.
    return id.is_string() ? id.get<std::string>() : TextArg(args, "matchId");
}

Json TakeTurn(ScriptCall& call) {
    // Read once, here, by core's record reader (which also bounds the nesting).
    core::Game game;
    // The record is parsed before MatchService is involved, so a malformed one ends as a 400 with
    // the parser's reason and no match is touched.
    try {
        game = core::GameFromJsonText(TextArg(call.args, "gameData", 256 * 1024));
    } catch (const core::RecordFormatError& error) {
        throw ScriptFailure(400, Reason::BadArgument, std::string("\"gameData\" must hold a game record: ") + error.what());
    }
    return MatchService(call.env).TakeTurn(call.profileId, MatchIdArg(call.args), game);
}

// How many tiles to reveal: a whole number, or its decimal text without leading zeros (the rule
// of every count in the records: "01" is refused as `swaps` "00" is).
int CountArg(const Json& args) {
    auto it = args.find("count");
    if (it != args.end() && it->is_number_integer()) {
        const auto count = it->get<std::int64_t>();
        if (count >= 0 && count <= 1000) return static_cast<int>(count);
    } else if (it != args.end() && it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        if (!text.empty() && text.size() <= 3 && std::all_of(text.begin(), text.end(), ::isdigit) &&
            (text[0] != '0' || text.size() == 1))
            return std::stoi(text);
    }
    throw ScriptFailure(400, Reason::BadArgument, "\"count\" must be a whole number from 1 to 14");
}

Json RevealTiles(ScriptCall& call) {
    return MatchService(call.env).Reveal(call.profileId, MatchIdArg(call.args), CountArg(call.args));
}

// Reads matchId as plain text, unlike the turn scripts: quotes around the id are not stripped
// here.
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

// The handlers are local to this source, so a script can be called only under the name it is
// registered with here.
void AddUpdateScripts(const GameRegistrar& game) {
    game.Add("update/updateUserData", UpdateUserData);
    game.Add("update/takeTurn", TakeTurn);
    game.Add("update/revealTiles", RevealTiles);
    game.Add("update/completeMatch", CompleteMatch);
    game.Add("update/acceptInvite", AcceptInvite);
    game.Add("update/rejectInvite", RejectInvite);
}

}  // namespace server::scripts
