/*
 * Finds the neighbours of a board place and fills a board from tile strings. Places are numbered
 * row by row from 0, so a step sideways changes the number by 1 and a step up or down by 15.
 * Filling starts from a cleared grid and lays each parsed tile through PlaceTile, once its place
 * is known to be free.
 */
#include "core/BoardGrid.h"

#include "core/Tiles.h"

#include <stdexcept>

namespace core {

Neighbours NeighbourPlaces(int p) {
    Neighbours n;
    // A place off the board has no neighbours, so the count stays 0.
    if (!BoardGrid::IsPlace(p)) return n;
    // Place 15 starts the second row: 15 % 15 is 0, so place 14 at the end of the row above is
    // left out, and the result is 16, 0 and 30.
    if (p % kGridSide != 0) n.places[n.count++] = p - 1;
    if (p % kGridSide != kGridSide - 1) n.places[n.count++] = p + 1;
    if (p >= kGridSide) n.places[n.count++] = p - kGridSide;
    if (p < kGridCells - kGridSide) n.places[n.count++] = p + kGridSide;
    return n;
}

void BoardGrid::PlaceTile(int p, int colour, int number) {
    if (!IsPlace(p)) throw std::out_of_range("board place " + std::to_string(p) + " is outside 0..224");
    // Code 4 is accepted although jokerColor covers only 0 to 3, so an ordinary tile with code 4
    // has no possible colour.
    if (colour < 0 || colour > kMaxColour)
        throw std::out_of_range("colour code " + std::to_string(colour) + " is outside 0..4");
    if (number < kJokerNumber || number > kMaxNumber)
        throw std::out_of_range("tile number " + std::to_string(number) + " is outside 0..13");
    BoardCell& cell = cells[p];
    cell.occupied = true;
    cell.colour = colour;
    cell.number = number;
    cell.isJoker = number == kJokerNumber;
    for (int k = 0; k < kTileColours; ++k) cell.jokerColor[k] = cell.isJoker || k == colour;
}

bool BoardGrid::FillFromTileStrings(const std::vector<std::string>& boardTiles, std::string* error) {
    Clear();
    for (const std::string& text : boardTiles) {
        PlacedTile tile;
        try {
            tile = ParsePlacedTile(text, PlaceKind::Board);
        } catch (const TileFormatError& e) {
            if (error) *error = e.what();
            Clear();
            return false;
        }
        if (cells[tile.place].occupied) {
            if (error) *error = "two board tiles on place " + std::to_string(tile.place);
            Clear();
            return false;
        }
        PlaceTile(tile.place, tile.colour, tile.number);
    }
    return true;
}

}  // namespace core
