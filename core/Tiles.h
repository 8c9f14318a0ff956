#pragma once
// Tiles, places and the text forms in which tiles travel inside the match records.

#include <array>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/MatchCodes.h"

namespace core {

// Places: the board is 15 x 15 and the rack 2 x 10, both numbered row-major from the top left.
inline constexpr int kBoardRows = 15;
inline constexpr int kBoardColumns = 15;
inline constexpr int kBoardPlaces = kBoardRows * kBoardColumns;  // 225
inline constexpr int kRackRows = 2;
inline constexpr int kRackColumns = 10;
inline constexpr int kRackPlaces = kRackRows * kRackColumns;  // 20

// Colour codes, in the order of the client's tile colour list.
inline constexpr int kRed = 0;
inline constexpr int kBlue = 1;
inline constexpr int kYellow = 2;
inline constexpr int kGreen = 3;
inline constexpr int kJokerColour = 4;  // white face, written for every joker
inline constexpr int kMaxColour = 4;

inline constexpr int kJokerNumber = 0;  // number 0 marks a joker whatever its colour
inline constexpr int kMaxNumber = 13;
inline constexpr int kJokerValue = 15;  // what a joker counts in a rack sum

// A tile as its three integers. `colour` is kept as read even for a joker: it picks the face.
struct Tile {
    int colour = 0;
    int number = 0;
    int id = 0;  // 0: no id handed out yet

    bool IsJoker() const { return number == kJokerNumber; }
    bool operator==(const Tile&) const = default;
};

// A tile on a board or rack place.
struct PlacedTile {
    int place = 0;
    int colour = 0;
    int number = 0;
    int id = 0;

    bool IsJoker() const { return number == kJokerNumber; }
    Tile AsTile() const { return Tile{colour, number, id}; }
    bool operator==(const PlacedTile&) const = default;
};

// Which grid a placed-tile string belongs to; it fixes the highest allowed place.
enum class PlaceKind { Board, Rack };

int MaxPlace(PlaceKind kind);  // 224 for the board, 19 for the rack
int RowOfBoardPlace(int place);
int ColumnOfBoardPlace(int place);
int BoardPlace(int row, int column);
int RackPlace(int row, int column);

// A tile string that does not have the required form: the message names the text and the fault.
class TileFormatError : public std::runtime_error {
public:
    TileFormatError(std::string_view text, const std::string& fault);
};

// "place,colour,number[,id]": every field a decimal integer without sign, spaces or leading
// zeros; colour 0..4 (4 only with number 0), number 0..13, place within the grid of `kind`;
// a missing id reads 0.
PlacedTile ParsePlacedTile(std::string_view text, PlaceKind kind);
std::optional<PlacedTile> TryParsePlacedTile(std::string_view text, PlaceKind kind);

// The strict forms the service reads submissions with: every field present and an id of 1 or
// more (a tile of a dealt match always has its id).
std::optional<PlacedTile> TryParseNamedPlacedTile(std::string_view text, PlaceKind kind);
std::optional<Tile> TryParseNamedBagTile(std::string_view text);

// "colour,number,id" (the bag form; all three fields required).
Tile ParseBagTile(std::string_view text);
std::optional<Tile> TryParseBagTile(std::string_view text);

// Writers. A joker (number 0) is always written as colour 4, number 0. A tile the readers would
// refuse (a place outside 0..224, colour outside 0..4, number outside 0..13, colour 4 on an
// ordinary tile, a negative id) throws TileFormatError instead of being written.
std::string FormatPlacedTile(const PlacedTile& tile);
std::string FormatPlacedTile(int place, const Tile& tile);
std::string FormatBagTile(const Tile& tile);

// Whole lists, as the records carry them; the first bad text throws TileFormatError.
std::vector<PlacedTile> ParsePlacedTiles(std::span<const std::string> texts, PlaceKind kind);
std::vector<Tile> ParseBagTiles(std::span<const std::string> texts);
std::vector<std::string> FormatPlacedTiles(std::span<const PlacedTile> tiles);
std::vector<std::string> FormatBagTiles(std::span<const Tile> tiles);

// Drawing a tile from the bag onto a rack place: "2,7,31" into place 12 gives "12,2,7,31".
// The bag text is checked first and then prefixed as it stands; throws TileFormatError.
std::string PlacedFromBag(std::string_view bagText, int rackPlace);
// Putting a placed tile back into the bag: the place is dropped and the tile written afresh.
std::string BagFromPlaced(std::string_view placedText, PlaceKind kind);

// The value of a tile in a rack sum: its number, or 15 for a joker.
int TileValue(const Tile& tile);
int RackSum(std::span<const Tile> tiles);
int RackSum(std::span<const PlacedTile> tiles);
// Rack sum of a list of placed-tile strings (rack places); throws TileFormatError.
int RackSumOfTileStrings(const std::vector<std::string>& placedTexts);

// The grids as plain arrays of cells, a cell empty or holding one tile.
using BoardCells = std::array<std::optional<Tile>, kBoardPlaces>;
using RackCells = std::array<std::optional<Tile>, kRackPlaces>;

// Hands ids to the tiles that have none (id 0): board places 0..224 first, then rack places
// 0..19, each such tile taking `saveId`, which then grows by one. Returns the new `saveId`.
// Refuses (std::invalid_argument, cells unchanged) a negative `saveId` and one that would
// overflow.
int AssignTileIds(BoardCells& board, RackCells& rack, int saveId);

}  // namespace core
