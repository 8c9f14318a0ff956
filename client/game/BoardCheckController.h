#pragma once
// Writes what lies on the screen into the lists of the game record just before a turn is
// sent: the board, the tiles laid this turn, the rack and the rack sum, handing out ids to
// tiles that have none.

#include "client/time/SingleInstance.h"

#include <string>
#include <vector>

#include "core/Game.h"

class BoardCheckController : public SingleInstance<BoardCheckController> {
public:
    BoardCheckController();
    ~BoardCheckController();
    BoardCheckController(const BoardCheckController&) = delete;
    BoardCheckController& operator=(const BoardCheckController&) = delete;

    std::vector<std::string> boardTiles;      // every board tile, in board-place order
    std::vector<std::string> inventoryTiles;  // every rack tile, in rack-place order
    std::vector<std::string> newTiles;        // board tiles laid by this player this turn
    std::vector<int> usedTileIds;
    int playerTilesSum = 0;                   // rack sum, jokers 15
    core::Game viewGame;

    // False, with nothing written and no id handed out, when a field holds more than one
    // tile (a turn sent from that screen would lose the extra tiles) or no match is open.
    bool CheckBoardBeforeSend();
};
