#pragma once
// Starts a match: the full tile set in a secret random order, 14 tiles to each player, a random
// first player.
#include <string>
#include <vector>

#include "server/match/BagRandom.h"
#include "server/match/Match.h"

namespace server::match {

constexpr int kTilesPerPlayer = 14;
constexpr int kFullSetSize = 106;

// Every number 1..13 twice in each of the four colours and two jokers, ids 1..106.
std::vector<core::Tile> FullTileSet();

// Deals into a match whose two players are set: racks at places 0..13, the rest in the bag in
// the shuffled order (which stays secret), saveId past the last id, lastMove "0", state
// "accepted", nothing revealed, nextTurn = the given stamp.
void Deal(Match& match, BitSource& random, const std::string& nowStamp);

}  // namespace server::match
