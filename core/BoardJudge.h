#pragma once
// The rules of a legal board, judged over a BoardGrid without allocation.
//
// A board is legal when every tile has a number 1..13, every maximal unbroken row and column
// through a tile is either the tile alone or a legal line of at least three tiles (a run of
// one colour rising or falling by one, or a set of one number with no colour twice), at least
// one of the two is such a line, and no unbroken line holds two jokers. A joker stands for one
// tile, so a joker that its lines leave no possible colour fails: a set has no colour twice and
// so at most four tiles.
//
// The order of the work is fixed, because the first decision about a joker wins: jokers are
// worked out in place order, each from its row (right, then left) and then its column (down,
// then up), and the tiles are then checked in place order.

#include <array>
#include <string>
#include <vector>

#include "core/BoardGrid.h"

namespace core {

// Board places whose tiles must not be picked up; a joker locks the tiles next to it.
using LockMask = std::array<bool, kGridCells>;

// The places next to a joker at `jokerPlace` that hold a tile.
Neighbours TilesAroundJoker(const BoardGrid& grid, int jokerPlace);

// Works out number, colour and possible colours of the joker at `jokerPlace` from the tiles
// in its row and column, writing them into the grid. With `letsPlay` false the tiles next to
// the joker are added to `locks` (when given). A place outside 0..224 throws std::out_of_range.
void InferJoker(BoardGrid& grid, int jokerPlace, bool letsPlay, LockMask* locks = nullptr);

// Resets every ordinary tile's possible colours to its own colour and infers every joker in
// place order.
void InferAllJokers(BoardGrid& grid, bool letsPlay, LockMask* locks = nullptr);

// True when colour lists a and b share a colour (false when either is empty).
bool ColoursMatch(const std::array<bool, kTileColours>& a, const std::array<bool, kTileColours>& b);

// Checks the row and the column through the tile at `place`. Sets `has2Jokers` when the tile
// is a joker and its line holds another joker (it is never cleared here). A place outside 0..224
// throws std::out_of_range; a tile numbered outside 1..13, or a joker left with no possible
// colour, fails.
bool CheckTilesAround(const BoardGrid& grid, int place, bool& has2Jokers);

struct BoardVerdict {
    bool isOk = false;        // the answer: no error place and no two jokers in a line
    bool allOK = false;       // no error place (two jokers alone leave this true)
    bool has2Jokers = false;  // some line held two jokers
    std::array<int, kGridCells> errorTiles{};  // failing places in place order
    int errorCount = 0;
    std::array<int, kGridCells> validated{};   // every checked place in place order
    int validatedCount = 0;
};

// Checks every tile of the board (jokers as already inferred).
BoardVerdict CheckAllTiles(const BoardGrid& grid);

// The whole turn check: infer every joker, then check every tile.
BoardVerdict JudgeBoard(BoardGrid& grid);

// The turn check of a board given as placed-tile strings. False (with the reason in `error`
// and `verdict` untouched) when the strings do not make a board; otherwise true, with the
// answer in `verdict`.
bool JudgeBoardTiles(const std::vector<std::string>& boardTiles, BoardVerdict& verdict,
                     std::string* error = nullptr);

}  // namespace core
