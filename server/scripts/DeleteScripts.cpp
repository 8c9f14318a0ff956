// The "delete/..." scripts: a match from the caller's list, a friend.
#include "server/scripts/MatchService.h"
#include "server/scripts/ScriptEnv.h"
#include "server/scripts/SocialStore.h"
#include "server/store/Database.h"

namespace server::scripts {
namespace {

Json DeleteMatch(ScriptCall& call) {
    // The client chooses only the match; the player it is deleted for is the calling profile.
    MatchService(call.env).Delete(call.profileId, TextArg(call.args, "matchId"));
    return Json::object();
}

// Unlike AddFriend, this does not check that the other player exists, so the id of a player who is
// gone is passed on like any other.
Json RemoveFriend(ScriptCall& call) {
    const std::string friendId = TextArg(call.args, "friendId");
    call.env.db.Transact([&](store::Tx& tx) { SocialStore::RemoveFriend(tx, call.profileId, friendId); });
    return Json::object();
}

}  // namespace

void AddDeleteScripts(const GameRegistrar& game) {
    game.Add("delete/deleteMatch", DeleteMatch);
    game.Add("delete/removeFriend", RemoveFriend);
}

}  // namespace server::scripts
