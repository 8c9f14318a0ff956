#pragma once
// A small hand-made match: red 1-2-3 on the board, alice to move.
#include <string>
#include <vector>

#include "core/Game.h"
#include "server/match/Match.h"
#include "server/match/MatchView.h"

namespace server::match::testing {

// Tile lists written as the records write them.
inline std::vector<core::PlacedTile> Board(const std::vector<std::string>& texts) {
    return core::ParsePlacedTiles(texts, core::PlaceKind::Board);
}
inline std::vector<core::PlacedTile> Rack(const std::vector<std::string>& texts) {
    return core::ParsePlacedTiles(texts, core::PlaceKind::Rack);
}
inline std::vector<core::Tile> Bag(const std::vector<std::string>& texts) { return core::ParseBagTiles(texts); }

// Matches of every shape the stored text and the players' views must write alike: an invitation,
// fresh deals, mid-game, finished, names that need escaping or lie beyond ASCII, empty lists.
struct SampleMatch {
    const char* name;
    Match match;
};
const std::vector<SampleMatch>& SampleMatches();

inline Match SmallMatch() {
    Match m;
    m.id = "m1";
    m.owner = "alice";
    m.gameState = "accepted";
    m.kind = "random";
    m.nextPlayer = "alice";
    m.nextTurn = "20260101120000";
    m.lastMove = "1";
    m.version = 3;
    m.saveId = 107;
    m.board = Board({"16,0,1,1", "17,0,2,2", "18,0,3,3"});
    m.oldBoard = {};
    m.newTiles = m.board;
    m.bag = Bag({"1,1,10", "2,2,11", "3,3,12"});
    m.players[0].id = "alice";
    m.players[0].name = "Alice";
    m.players[0].rack = Rack({"0,0,4,4", "1,0,5,5", "2,1,7,6", "3,4,0,7"});
    m.players[1].id = "bob";
    m.players[1].name = "Bob";
    m.players[1].language = "da";
    m.players[1].pushIds = {"push-bob"};
    m.players[1].rack = Rack({"0,2,9,8", "1,3,9,9"});
    return m;
}

// What alice's client would send back without changing anything.
inline core::Game Unchanged(const Match& m, const std::string& who = "alice") {
    core::Game g = GameFor(m, who);
    g.oldBoardTiles = g.boardTiles;
    return g;
}

inline core::Json Submit(const core::Game& g) { return core::ToJson(g); }

}  // namespace server::match::testing
