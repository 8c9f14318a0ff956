// The "read/..." scripts: initial data, games, a match, matchmaking, friends, search, boards.
#include <algorithm>

#include "core/TimeStamps.h"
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

constexpr int kSearchLimit = 50;
constexpr int kTopRows = 100;
// Rows on each side of the caller's own, so 2 * 5 + 1 = 11 around it. With the top 100 and the
// caller's single row that makes the 112 rows of a full reply.
constexpr int kRowsAround = 5;

Json PlayerEntity(const PlayerRecord& record) {
    return {{"entityId", record.entityId}, {"entityType", "playerData"}, {"version", record.version},
            {"data", record.data}};
}

// Built member by member: a braced list copies every element it holds, and a board of 112 rows
// copied twice over cost more than reading it.
Json Board(Json rows) {
    Json board;
    board["data"]["leaderboard"] = std::move(rows);
    return board;
}

// The caller's score on each board in the current period ("---" without a row).
Json RankPointsOf(ScriptEnv& env, store::Tx& tx, const core::UtcTime& now, const std::string& profileId) {
    // The scores carry no board name: a score belongs to a board by its position alone, in the
    // order of Leaderboards::Boards().
    Json rankPoints = Json::array();
    for (const auto& board : Leaderboards::Boards()) {
        auto row = env.Boards().RowOf(tx, board, Leaderboards::PeriodKey(board, now), profileId);
        // A score of 0 is sent as the number 0, so it stays distinct from having no row.
        rankPoints.push_back(row ? Json(row->score) : Json("---"));
    }
    return rankPoints;
}

// The rank points alone, for a lobby that must show them as soon as a match ends.
Json RankPoints(ScriptCall& call) {
    ScriptEnv& env = call.env;
    const auto now = env.clock.UtcNow();
    return env.db.Transact([&](store::Tx& tx) { return Json{{"@rankPoints", RankPointsOf(env, tx, now, call.profileId)}}; });
}

// Built in two steps: the record and the rank points inside one transaction, then the achievements
// and identities added to the finished response through the account store.
Json InitialData(ScriptCall& call) {
    ScriptEnv& env = call.env;
    // The time is read once, so every board uses the same moment even if a period ends during the
    // call.
    const auto now = env.clock.UtcNow();
    // This needs a transaction that can write, because FindOrCreate may insert the player's
    // record.
    Json response = env.db.Transact([&](store::Tx& tx) {
        Json entities = Json::array();
        // The client cannot start without element 0 here, so a lost creation call is made good.
        if (auto record = PlayerDirectory::FindOrCreate(tx, call.profileId)) entities.push_back(PlayerEntity(*record));
        Json rankPoints = RankPointsOf(env, tx, now, call.profileId), lastRankPoints = Json::array();
        for (const auto& board : Leaderboards::Boards()) {
            // The extra true asks for the period reported as @lastRankPoints; the key for the
            // current period is made without it.
            auto last = env.Boards().RowOf(tx, board, Leaderboards::PeriodKey(board, now, true), call.profileId);
            // Rank 3 with score 120 becomes {"data": {"leaderboard": [{"rank": 3, "score":
            // 120}]}}. A board without a row sends null to hold its place, so the positions still
            // match those of @rankPoints.
            lastRankPoints.push_back(last ? Board(Json::array({{{"rank", last->rank}, {"score", last->score}}}))
                                          : Json(nullptr));
        }
        return Json{{"@playerData", {{"data", {{"entities", entities}}}}},
                    {"@leadError", env.settings.leadError},
                    {"@messagesVersion", env.settings.messagesVersion},
                    {"@androidVersion", env.settings.androidVersion},
                    {"@rankPoints", rankPoints},
                    {"@lastRankPoints", lastRankPoints}};
    });
    Json achievements = Json::array();
    for (const auto& a : env.accounts.AchievementsOf(call.profileId))
        achievements.push_back({{"id", a.achievementId}, {"status", "AWARDED"}});
    response["@playerAchivements"] = {{"data", {{"achievements", achievements}}}};
    // The client pairs the i-th type with the i-th value of the "identities" object. Types in
    // name order, one entry each, keep that pairing whether or not its reader keeps the object's
    // member order.
    auto identities = env.accounts.IdentitiesOf(call.profileId);
    // The sort is stable so that identities of one type keep the store's order; the loop below
    // then keeps the first of them.
    std::stable_sort(identities.begin(), identities.end(),
                     [](const auto& a, const auto& b) { return a.type < b.type; });
    Json types = Json::array(), ids = Json::object();
    for (const auto& identity : identities) {
        // Both lists skip the same entries, or the pairing would shift. Types B, Anonymous, A, B
        // give ["A", "B"], with the id of the first B.
        if (identity.type == "Anonymous" || ids.contains(identity.type)) continue;
        types.push_back(identity.type);
        ids[identity.type] = identity.externalId;
    }
    response["@identitys2"] = types;
    response["@identitys"] = {{"data", {{"identities", ids}}}};
    return response;
}

Json PlayerGames(ScriptCall& call) { return MatchService(call.env).GamesOf(call.profileId); }

Json GameData(ScriptCall& call) {
    return MatchService(call.env).GameData(call.profileId, TextArg(call.args, "matchId"));
}

// Registered beside GameData as its text form, so it has to append the same text that GameData's
// Json would dump to. A change to one needs the same change to the other.
void GameDataText(ScriptCall& call, std::string& out) {
    MatchService(call.env).GameDataText(call.profileId, TextArg(call.args, "matchId"), out);
}

// The random and league scripts differ only in the flag passed to FindOpponent.
Json RandomGame(ScriptCall& call) { return MatchService(call.env).FindOpponent(call.profileId, false); }
Json LeagueGame(ScriptCall& call) { return MatchService(call.env).FindOpponent(call.profileId, true); }

Json FriendsList(ScriptCall& call) {
    return call.env.db.Transact([&](store::Tx& tx) {
        Json friends = Json::array();
        for (const auto& id : SocialStore::Friends(tx, call.profileId)) {
            auto record = PlayerDirectory::Find(tx, id);
            // A friend without a stored record is left out of the list; no record is created for
            // them here.
            if (!record) continue;
            friends.push_back({{"profileId", id}, {"name", record->Name()}, {"pictureUrl", record->Picture()}});
        }
        return Json{{"data", {{"friends", friends}}}};
    });
}

// Counts the bytes that start a UTF-8 character by skipping those of the form 10xxxxxx. "né" is
// three bytes but counts as 2. A letter followed by a separate combining accent counts as two.
size_t CharacterCount(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

Json SearchPlayers(ScriptCall& call) {
    // The length limit applies to the text as sent, before the spaces at both ends are removed.
    std::string q = TextArg(call.args, "q", 100);
    while (!q.empty() && q.front() == ' ') q.erase(q.begin());
    while (!q.empty() && q.back() == ' ') q.pop_back();
    Json matches = Json::array();
    // Three characters are the least a trigram index can look up. The count is taken after
    // trimming, and a shorter text gives an empty list, not an error.
    if (CharacterCount(q) > 2) {
        call.env.db.Read([&](store::Tx& tx) {
            // Lower-cased here because Search compares with the stored lower-case names. The
            // caller's own id is passed as the one to leave out.
            for (const auto& record : PlayerDirectory::Search(tx, LowerCase(q), call.profileId, kSearchLimit))
                matches.push_back({{"profileId", record.playerId},
                                   {"profileName", record.Name()},
                                   {"pictureUrl", record.Picture()}});
        });
    }
    return Json{{"data", {{"matches", matches}}}};
}

// A board shows up to 112 rows: each reads its player's columns, not the whole record (parsing
// 112 records made this the costliest read call).
Json RowJson(store::Tx& tx, const BoardRow& row) {
    // A row whose player has no record is still sent, with an empty name and picture and a null
    // country, so the board shows no gap in its ranks.
    auto listing = PlayerDirectory::FindListing(tx, row.playerId);
    // An empty country is sent as null, while an empty name or picture stays "".
    Json country = listing && !listing->country.empty() ? Json(listing->country) : Json(nullptr);
    Json json;
    json["playerId"] = row.playerId;
    json["score"] = row.score;
    json["rank"] = row.rank;
    json["name"] = listing ? std::move(listing->name) : "";
    json["pictureUrl"] = listing ? std::move(listing->picture) : "";
    json["data"]["country"] = std::move(country);
    return json;
}

Json Leaderboard(ScriptCall& call) {
    const std::string board = TextArg(call.args, "leaderboardId");
    // Checked first, so that an unknown id never reaches the period key or the board cache.
    if (!Leaderboards::IsBoard(board)) throw ScriptFailure(400, Reason::BadArgument, "unknown leaderboard");
    const std::string period = Leaderboards::PeriodKey(board, call.env.clock.UtcNow());
    BoardCache& boards = call.env.Boards();
    // The three lists are read in one transaction. The caller's row can appear in each of them.
    return call.env.db.Read([&](store::Tx& tx) {
        Json top = Json::array(), around = Json::array(), own = Json::array();
        for (const auto& row : boards.Rows(tx, board, period, 1, kTopRows)) top.push_back(RowJson(tx, row));
        // Without a row in this period both personal lists are sent empty. At rank 40 the second
        // read starts at 35 and asks for 11 rows, up to 45; at rank 3 it starts at -2, so Rows has
        // to accept a start below 1.
        if (auto mine = boards.RowOf(tx, board, period, call.profileId)) {
            own.push_back(RowJson(tx, *mine));
            for (const auto& row :
                 boards.Rows(tx, board, period, mine->rank - kRowsAround, 2 * kRowsAround + 1))
                around.push_back(RowJson(tx, row));
        }
        Json reply;
        reply["@top100"] = Board(std::move(top));
        reply["@personal"] = Board(std::move(around));
        reply["@personal2"] = Board(std::move(own));
        return reply;
    });
}

}  // namespace

// The names are what callers ask for, so renaming one breaks its callers. Both getPlayerGames
// names run the same function, and only getGameData has a text form.
void AddReadScripts(const GameRegistrar& game) {
    game.Add("read/getInitialDataNew", InitialData);
    game.Add("read/getRankPoints", RankPoints);
    game.Add("read/getPlayerGames2023", PlayerGames);
    game.Add("read/getPlayerGames", PlayerGames);
    game.Add("read/getGameData", GameData, GameDataText);
    game.Add("read/getRandomGame", RandomGame);
    game.Add("read/getLeagueGame", LeagueGame);
    game.Add("read/getFriendsList", FriendsList);
    game.Add("read/searchPlayers", SearchPlayers);
    game.Add("read/getLeaderboard", Leaderboard);
}

}  // namespace server::scripts
