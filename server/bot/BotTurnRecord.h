#pragma once
// The computer player's side of the turn path: what it sees of its match (its own Game
// record, as a client receives it) becomes the finder's position, and the finder's turn
// becomes the Game record a client would submit with "update/takeTurn".
#include <vector>

#include "core/Game.h"
#include "core/Tiles.h"
#include "server/bot/MoveFinder.h"

namespace server::bot {

// The board, rack, bag count and exchanges of the player's own view. Throws
// core::TileFormatError on a damaged tile text.
BotPosition PositionFromGame(const core::Game& view);

// The submitted record for `turn`: the board with the laid tiles, the rack without them (and
// with `drawn`, the tiles the service revealed for the draw, on its first free places for a
// pass or an exchange), `lastMove`, `status`, `swaps`, the old board and the new tiles; the bag
// list as the view held it less the drawn tiles plus the given ones (the service keeps its own).
// `drawn` holds one tile for a pass, one more than given for an exchange.
core::Game SubmissionFor(const core::Game& view, const BotTurn& turn, const std::vector<core::Tile>& drawn);

}  // namespace server::bot
