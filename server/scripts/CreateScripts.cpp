// The "create/..." scripts: the profile record, invitations, friends, leaderboard awards.
#include "server/scripts/BoardCache.h"
#include "server/scripts/Leaderboards.h"
#include "server/scripts/MatchService.h"
#include "server/scripts/PlayerDirectory.h"
#include "server/scripts/ScriptEnv.h"
#include "server/scripts/SocialStore.h"
#include "server/store/AccountStore.h"
#include "server/store/Database.h"

namespace server::scripts {
namespace {

Json CreatePlayerData(ScriptCall& call) {
    Json given = RecordArg(call.args, "jsondata");
    call.env.db.Transact([&](store::Tx& tx) {
        PlayerDirectory::PutOwn(tx, call.profileId, given, store::AccountStore::NewId());
    });
    // A constant: an exception from reading or storing the record leaves the script before this
    // answer is built.
    return Json{{"hasErrors", false}};
}

Json InviteMatch(ScriptCall& call) {
    // The inviter is the calling profile, not an argument, so a client cannot name someone else as
    // the sender.
    return MatchService(call.env).Invite(call.profileId, TextArg(call.args, "oppId"));
}

// Either record is enough: a profile without a player record still counts, and it is looked up
// only when the directory has nothing.
bool PlayerExists(store::Tx& tx, const std::string& id) {
    return PlayerDirectory::Find(tx, id) || store::AccountStore::FindProfileIn(tx, id);
}

Json AddFriend(ScriptCall& call) {
    const std::string friendId = TextArg(call.args, "friendId");
    if (friendId == call.profileId) throw ScriptFailure(400, Reason::BadArgument, "you cannot befriend yourself");
    call.env.db.Transact([&](store::Tx& tx) {
        // Checked ahead of the insert in the same transaction, so an unknown id ends in a 404
        // before a friendship is written.
        if (!PlayerExists(tx, friendId)) throw ScriptFailure(404, Reason::NotFound, "no such player");
        SocialStore::AddFriend(tx, call.profileId, friendId, call.env.NowMs());
    });
    return Json::object();
}

// The leaderboard awards a client may claim, with the board and the places that earn them.
struct BoardAward {
    const char* name;
    const char* board;
    // Both bounds are inclusive.
    int bestPlace;
    int worstPlace;
};

// The ranges do not overlap: place 1 earns the winner award but not the top 100 one, while place
// 57 earns only the latter.
constexpr BoardAward kBoardAwards[] = {
    {"winnerweek", "weekRank", 1, 1},       {"winnermonth", "monthRank", 1, 1},   {"winneryear", "yearRank", 1, 1},
    {"top100week", "weekRank", 2, 100},     {"top100month", "monthRank", 2, 100}, {"top100year", "yearRank", 2, 100},
};

Json AwardAchievement(ScriptCall& call) {
    const std::string name = TextArg(call.args, "achievement");
    const BoardAward* award = nullptr;
    // The names in the table are unique, so at most one entry matches and running on to the end
    // changes nothing.
    for (const auto& candidate : kBoardAwards)
        if (name == candidate.name) award = &candidate;
    if (!award) throw ScriptFailure(403, Reason::NotAllowed, "this achievement is granted by the service only");
    BoardCache& boards = call.env.Boards();
    auto last = call.env.db.Transact([&](store::Tx& tx) {
        return boards.RowOf(tx, award->board,
                                   Leaderboards::PeriodKey(award->board, call.env.clock.UtcNow(), true),
                                   call.profileId);
    });
    // The empty case is tested first, since a player without a row on that board has no rank to
    // compare. Place 101 fails every award in the table.
    if (!last || last->rank < award->bestPlace || last->rank > award->worstPlace)
        throw ScriptFailure(403, Reason::NotAllowed, "your last placing does not earn this achievement");
    call.env.accounts.Award(call.profileId, name, call.env.NowMs());
    return Json::object();
}

}  // namespace

void AddCreateScripts(const GameRegistrar& game) {
    game.Add("create/createPlayerData", CreatePlayerData);
    game.Add("create/inviteMatch", InviteMatch);
    game.Add("create/addFriend", AddFriend);
    // The registered string, not the function's name, identifies the script, so it has to be kept
    // exactly as spelled.
    game.Add("create/awardAchivement", AwardAchievement);
}

}  // namespace server::scripts
