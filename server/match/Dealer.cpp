#include "server/match/Dealer.h"

#include <algorithm>

#include "server/match/MatchTile.h"

namespace server::match {

std::vector<std::string> FullTileSet() {
    std::vector<std::string> set;
    int id = 1;
    for (int copy = 0; copy < 2; ++copy)
        for (int colour = 0; colour < 4; ++colour)
            for (int number = 1; number <= 13; ++number) set.push_back(FormatBagTile({-1, colour, number, id++}));
    set.push_back(FormatBagTile({-1, 4, 0, id++}));
    set.push_back(FormatBagTile({-1, 4, 0, id++}));
    return set;
}

void Deal(Match& match, std::mt19937_64& random, const std::string& nowStamp) {
    std::vector<std::string> bag = FullTileSet();
    std::shuffle(bag.begin(), bag.end(), random);
    for (auto& player : match.players) {
        player.rack.clear();
        for (int place = 0; place < kTilesPerPlayer; ++place) {
            player.rack.push_back(std::to_string(place) + "," + bag.back());
            bag.pop_back();
        }
        player.status = "open";
        player.swaps = 0;
        player.won = false;
        player.points = 0;
    }
    match.bag = std::move(bag);
    match.board.clear();
    match.oldBoard.clear();
    match.newTiles.clear();
    match.saveId = kFullSetSize + 1;
    match.lastMove = "0";
    match.gameState = "accepted";
    match.nextTurn = nowStamp;
    std::uniform_int_distribution<int> coin(0, 1);
    match.nextPlayer = match.players[coin(random)].id;
}

}  // namespace server::match
