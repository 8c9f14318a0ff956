#pragma once
// Starts a match: the full tile set, shuffled, 14 tiles to each player, a random first player.
#include <random>
#include <string>
#include <vector>

#include "server/match/Match.h"

namespace server::match {

constexpr int kTilesPerPlayer = 14;
constexpr int kFullSetSize = 106;

// Every number 1..13 twice in each of the four colours and two jokers, ids 1..106, as bag strings.
std::vector<std::string> FullTileSet();

// Deals into a match whose two players are set: racks at places 0..13, the rest in the bag,
// saveId past the last id, lastMove "0", state "accepted", nextTurn = the given stamp.
void Deal(Match& match, std::mt19937_64& random, const std::string& nowStamp);

}  // namespace server::match
