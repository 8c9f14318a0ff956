/*
 * Wraps the core rules in a callback that places every tile on a fresh grid and judges it; an
 * empty board passes.
 */
#include "server/match/RulesBoardJudge.h"

#include "core/BoardGrid.h"
#include "core/BoardJudge.h"

namespace server::match {

BoardJudge RulesBoardJudge() {
    return [](const std::vector<core::PlacedTile>& board) {
        if (board.empty()) return true;
        core::BoardGrid grid;
        for (const auto& tile : board) grid.PlaceTile(tile.place, tile.colour, tile.number);
        return core::JudgeBoard(grid).isOk;
    };
}

}  // namespace server::match
