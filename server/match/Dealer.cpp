/*
 * Builds and shuffles the tile set, deals the racks from its back, then resets the match and picks
 * a starter from the ids already in match.players.
 */
#include "server/match/Dealer.h"

#include <random>

#include "core/MatchCodes.h"
#include "core/Tiles.h"

namespace server::match {

std::vector<core::Tile> FullTileSet() {
    std::vector<core::Tile> set;
    int id = 1;
    // Ids run on through both copies: 1..52 in the first, 53..104 in the second, leaving 105 and
    // 106 for the jokers.
    for (int copy = 0; copy < 2; ++copy)
        for (int colour = core::kRed; colour <= core::kGreen; ++colour)
            for (int number = 1; number <= core::kMaxNumber; ++number) set.push_back({colour, number, id++});
    set.push_back({core::kJokerColour, core::kJokerNumber, id++});
    set.push_back({core::kJokerColour, core::kJokerNumber, id++});
    return set;
}

void Deal(Match& match, BitSource& random, const std::string& nowStamp) {
    std::vector<core::Tile> bag = FullTileSet();
    ShuffleBag(bag, random);
    for (auto& player : match.players) {
        player.rack.clear();
        for (int place = 0; place < kTilesPerPlayer; ++place) {
            // The reference dies with pop_back, so the tile is copied into the rack first.
            const core::Tile& tile = bag.back();
            player.rack.push_back({place, tile.colour, tile.number, tile.id});
            bag.pop_back();
        }
        player.status = core::Status::Open;
        player.swaps = 0;
        player.won = false;
        player.points = 0;
    }
    // With two players 106 - 28 = 78 tiles remain, still in shuffled order.
    match.bag = std::move(bag);
    match.revealed = 0;
    match.board.clear();
    match.oldBoard.clear();
    match.newTiles.clear();
    match.saveId = kFullSetSize + 1;
    match.lastMove = core::LastMove::Start;
    match.gameState = "accepted";
    match.nextTurn = nowStamp;
    std::uniform_int_distribution<int> coin(0, 1);
    match.nextPlayer = match.players[coin(random)].id;
}

}  // namespace server::match
