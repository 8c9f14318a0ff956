#pragma once
// The board as a plain 15 x 15 array of cells, the form in which a board is judged.

#include <array>
#include <string>
#include <vector>

#include "core/Tiles.h"

namespace core {

// The judging's names for the board geometry of core/Tiles.h (the square board's side and its
// number of places).
inline constexpr int kGridSide = kBoardColumns;
inline constexpr int kGridCells = kBoardPlaces;
static_assert(kBoardRows == kBoardColumns, "the judging scans a square board");
inline constexpr int kTileColours = 4;  // red, blue, yellow, green

// One board place. A joker's `number` and `colour` are what the joker inference worked out
// (number 0 until then); `jokerColor[k]` says whether the tile may stand for colour code k.
struct BoardCell {
    bool occupied = false;
    int number = 0;
    int colour = 0;
    bool isJoker = false;
    std::array<bool, kTileColours> jokerColor{};
};

// Up to four board places next to a place, in the order left, right, up, down.
struct Neighbours {
    std::array<int, 4> places{};
    int count = 0;
};

// The neighbours of board place p that exist on the board (the left and right ones only
// within p's own row).
Neighbours NeighbourPlaces(int p);

class BoardGrid {
public:
    std::array<BoardCell, kGridCells> cells{};

    static bool IsPlace(int p) { return p >= 0 && p < kGridCells; }

    void Clear() { cells = {}; }
    bool IsEmpty(int p) const { return !cells[p].occupied; }
    const BoardCell& At(int p) const { return cells[p]; }
    BoardCell& At(int p) { return cells[p]; }

    // Lays a tile as it is read from a record: number 0 makes a joker with every colour
    // possible, any other number an ordinary tile whose only possible colour is its own.
    // Refuses (std::out_of_range, grid unchanged) a place outside 0..224, a colour outside
    // 0..4 and a number outside 0..13.
    void PlaceTile(int p, int colour, int number);

    // Fills the grid from the placed-tile strings of a board. A string that does not parse,
    // or a second tile on a taken place, is refused with a message in `error` and leaves the
    // grid empty.
    bool FillFromTileStrings(const std::vector<std::string>& boardTiles, std::string* error = nullptr);
};

}  // namespace core
