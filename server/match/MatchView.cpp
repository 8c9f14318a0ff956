/*
 * Copies the fields of one stored match into the records that go out to clients: a full game
 * record, a short list entry, a live status object and an invitation. The first three are built
 * for one reader, whose id decides which side counts as "me", whose rack is written out and
 * whether revealed bag tiles appear. The invitation is the same for every reader. The functions
 * take the match as const and keep no state between calls, so they may run in any order.
 */
#include "server/match/MatchView.h"

#include "core/Tiles.h"

namespace server::match {
namespace {

// Used where a list must go out empty; each use copies it.
const std::vector<std::string> kNothing;

// The bag is never shown; only the player to move sees the tiles revealed for the draw in
// progress.
std::vector<std::string> BagShownTo(const Match& match, const std::string& viewerId) {
    // A finished match shows no tiles, even to the player still named in nextPlayer.
    if (match.IsFinished() || viewerId != match.nextPlayer) return {};
    return BagTexts(match.RevealedTiles());
}

// Revealed tiles are still counted here: they leave the bag only when ApplyTurn takes them off its
// front.
int BagCount(const Match& match) { return static_cast<int>(match.bag.size()); }

}  // namespace

// The viewer must play in this match and have an opponent, because both lookups are dereferenced
// at once.
core::Game GameFor(const Match& match, const std::string& viewerId) {
    const MatchPlayer& me = *match.Player(viewerId);
    const MatchPlayer& opp = *match.Opponent(viewerId);
    core::Game game;
    game.challengeId = match.id;
    // The status belongs to the viewer, while gameState below belongs to the match as a whole.
    game.status = me.status;
    game.whosTurn = match.nextPlayer;
    // ApplyTurn stores the stamp of the latest turn in nextTurn, so this is not a player id as
    // whosTurn is.
    game.nextTurn = match.nextTurn;
    game.oppId = opp.id;
    game.oppName = opp.name;
    game.oppToken = opp.pushIds;
    game.oppCountry = opp.country;
    game.oppLanguage = opp.language;
    game.lastMove = match.lastMove;
    game.deletedBy = match.deletedBy;
    game.deleted = me.hidden;
    // The count goes out as decimal text, the form in which ReadTurn takes it back.
    game.swaps = std::to_string(me.swaps);
    game.playerTileSum = std::to_string(core::RackSum(me.rack));
    // The opponent's rack is given away only as this total.
    game.oppTileSum = std::to_string(core::RackSum(opp.rack));
    game.friendsId = match.friendsId;
    game.saveId = match.saveId;
    game.gameState = match.gameState;
    game.oppWarning = 0;
    game.bagTiles = BagShownTo(match, viewerId);
    game.bagCount = BagCount(match);
    game.playerTiles = PlacedTexts(me.rack);
    game.oppTiles = kNothing;
    game.boardTiles = PlacedTexts(match.board);
    // This is the board before the last turn. A submitted turn uses the same field for the board
    // it started from, which CheckTurn compares with the current stored board, so a client cannot
    // simply echo this list.
    game.oldBoardTiles = PlacedTexts(match.oldBoard);
    game.newTiles = PlacedTexts(match.newTiles);
    game.message = false;
    game.owner = match.owner;
    game.scheduledScripts = kNothing;
    return game;
}

// Has the same precondition as GameFor, but carries no tile lists.
core::GameSmall GameSmallFor(const Match& match, const std::string& viewerId) {
    const MatchPlayer& me = *match.Player(viewerId);
    const MatchPlayer& opp = *match.Opponent(viewerId);
    core::GameSmall small;
    small.challengeId = match.id;
    small.ownerId = match.owner;
    small.status = me.status;
    small.oppId = opp.id;
    small.oppName = opp.name;
    small.oppCountry = opp.country;
    small.oppLanguage = opp.language;
    small.oppImage = opp.picture;
    small.oppPush = opp.pushIds;
    small.nextPlayer = match.nextPlayer;
    small.nextTurn = match.nextTurn;
    small.lastMove = match.lastMove;
    small.deletedBy = match.deletedBy;
    small.deleted = me.hidden;
    small.isRunning = !match.IsFinished();
    small.won = me.won;
    small.points = me.points;
    // While the match runs nobody has points yet; the games list relies on "0" there.
    small.oppPoints = std::to_string(match.IsFinished() ? opp.points : 0);
    small.friendsId = match.friendsId;
    small.isleague = match.kind == "league";
    small.league = match.league;
    small.owner = match.owner;
    small.scheduledScripts = kNothing;
    return small;
}

namespace {

// An ordered object keeps its members in a vector of pairs with a const key, which cannot be
// moved: each time the vector grows every member is copied, tile lists and all. The objects
// below are given their size first, so they never grow.
nlohmann::ordered_json ObjectOfSize(std::size_t members) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // The value must already be an object here, as get_ref throws when the stored type differs
    // from the one asked for.
    object.get_ref<nlohmann::ordered_json::object_t&>().reserve(members);
    return object;
}

}  // namespace

nlohmann::ordered_json StatusFor(const Match& match, const std::string& recipientId) {
    nlohmann::ordered_json tiles = ObjectOfSize(match.players.size());
    nlohmann::ordered_json stats = ObjectOfSize(match.players.size());
    for (const auto& player : match.players) {
        tiles[player.id] = player.id == recipientId ? PlacedTexts(player.rack) : kNothing;
        // Nothing is added to stats until the next player's turn in the loop, so the reference
        // stays good while the six members are written.
        nlohmann::ordered_json& stat = stats[player.id] = ObjectOfSize(6);
        stat["status"] = player.status;
        stat["tileSum"] = std::to_string(core::RackSum(player.rack));
        stat["name"] = player.name;
        stat["country"] = player.country;
        stat["lang"] = player.language;
        stat["picture"] = player.picture;
    }
    // Fifteen is the number of members set below; a new member needs a higher number, or the
    // object grows and copies them all.
    nlohmann::ordered_json status = ObjectOfSize(15);
    status["gameState"] = match.gameState;
    status["playerTiles"] = std::move(tiles);
    status["playerStats"] = std::move(stats);
    status["bagTiles"] = BagShownTo(match, recipientId);
    status["bagCount"] = BagCount(match);
    status["tableTiles"] = PlacedTexts(match.board);
    status["oldTableTiles"] = PlacedTexts(match.oldBoard);
    status["newTiles"] = PlacedTexts(match.newTiles);
    status["nextPlayer"] = match.nextPlayer;
    status["whosTurn"] = match.nextPlayer;
    status["nextTurn"] = match.nextTurn;
    status["lastMove"] = match.lastMove;
    status["deletedBy"] = match.deletedBy;
    status["owner"] = match.owner;
    status["friendsId"] = match.friendsId;
    return status;
}

nlohmann::ordered_json InviteFor(const Match& match) {
    nlohmann::ordered_json players = nlohmann::ordered_json::array();
    for (const auto& player : match.players)
        players.push_back({{"playerId", player.id}, {"playerName", player.name}, {"pictureUrl", player.picture}});
    // The nested braces become JSON objects because every inner list is a pair that starts with a
    // string key.
    return {{"gameId", match.id},
            {"ownerId", match.owner},
            {"matchId", match.id},
            {"version", match.version},
            {"players", players},
            {"status", {{"status", match.gameState}, {"currentPlayer", match.nextPlayer}}}};
}

}  // namespace server::match
