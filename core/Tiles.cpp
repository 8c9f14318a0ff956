/*
 * Reads and writes tiles as comma-separated decimal fields, and does the place arithmetic, sums
 * and id assignment for them. The internal readers return a fault text, or nullopt for success;
 * the Parse functions throw that fault as TileFormatError, while the TryParse functions turn it
 * into an empty result. Reading runs from ReadPlaced or ReadBag through ReadFields to ReadField,
 * then through the joker and id checks. Writing applies its range checks before joining the
 * fields.
 */
#include "core/Tiles.h"

#include <charconv>
#include <climits>
#include <initializer_list>
#include <cstddef>

namespace core {

namespace {

constexpr std::size_t kShownTextLimit = 64;

// Keeps error messages short when the input is long; the cut counts bytes, not characters.
std::string ShownText(std::string_view text) {
    if (text.size() <= kShownTextLimit) return std::string(text);
    return std::string(text.substr(0, kShownTextLimit)) + "...";
}

// `name` opens the fault message and `max` is the highest value accepted, itself included.
struct FieldSpec {
    const char* name;
    int max;
};

// A field must be a plain decimal integer: digits only, no sign, no leading zero, within max.
std::optional<std::string> ReadField(std::string_view field, const FieldSpec& rule, int& out) {
    auto fault = [&rule](const char* what) { return std::string(rule.name) + what; };
    if (field.empty()) return fault(" is empty");
    for (char c : field) {
        if (c < '0' || c > '9') return fault(" is not a decimal number");
    }
    // "0" alone passes but "07" does not, so each value has just one spelling.
    if (field.size() > 1 && field.front() == '0') return fault(" has a leading zero");
    long long value = 0;
    for (char c : field) {
        value = value * 10 + (c - '0');
        // Checking after each digit keeps `value` from overflowing however long the field is,
        // since `max` is an int. With max 13, "140" goes 1, 14 and is refused before its last
        // digit.
        if (value > rule.max) {
            return fault(" is out of range (0..") + std::to_string(rule.max) + ")";
        }
    }
    out = static_cast<int>(value);
    return std::nullopt;
}

// Splits `text` on "," and reads each field by `specs`; `minFields` of them are required.
std::optional<std::string> ReadFields(std::string_view text, std::span<const FieldSpec> specs,
                                      std::size_t minFields, std::span<int> out) {
    // `out` must have room for as many values as `specs` has entries. After a fault it may be
    // partly filled.
    if (text.empty()) return std::string("the text is empty");
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view field =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // Tested before specs[count] and out[count] are used, so a surplus field never indexes
        // past their ends.
        if (count == specs.size()) {
            return "too many fields (at most " + std::to_string(specs.size()) + ")";
        }
        if (auto fault = ReadField(field, specs[count], out[count])) return fault;
        ++count;
        if (comma == std::string_view::npos) break;
        // After a trailing comma `start` equals text.size(), which substr allows; the empty field
        // it yields is then refused. The placed text "3,1," fails with "number is empty".
        start = comma + 1;
    }
    if (count < minFields) {
        return "too few fields (" + std::to_string(count) + ", need at least " +
               std::to_string(minFields) + ")";
    }
    return std::nullopt;
}

// The joker face is never written on an ordinary tile; such a tile is no member of the set.
std::optional<std::string> CheckJokerColour(int colour, int number) {
    if (colour == kJokerColour && number != kJokerNumber) return std::string("colour 4 is only for jokers");
    return std::nullopt;
}

// A named tile (as the service keeps them) carries its id, and ids start at 1.
std::optional<std::string> CheckNamed(bool named, int id) {
    if (named && id < 1) return std::string("id must be 1 or more");
    return std::nullopt;
}

// The id may be left out unless `named` is set, and then stays 0: "5,2,7" reads as place 5, colour
// 2, number 7, id 0. `tile` is assigned only after the last check, so a fault leaves it as it was.
std::optional<std::string> ReadPlaced(std::string_view text, PlaceKind kind, PlacedTile& tile, bool named = false) {
    const FieldSpec specs[] = {{"place", MaxPlace(kind)},
                               {"colour", kMaxColour},
                               {"number", kMaxNumber},
                               {"id", INT_MAX}};
    int values[4] = {0, 0, 0, 0};
    if (auto fault = ReadFields(text, specs, named ? 4 : 3, values)) return fault;
    if (auto fault = CheckJokerColour(values[1], values[2])) return fault;
    if (auto fault = CheckNamed(named, values[3])) return fault;
    tile = PlacedTile{values[0], values[1], values[2], values[3]};
    return std::nullopt;
}

// Unlike a placed text, a bag text must carry its id even when not named. "2,7,0" is accepted
// here, but with `named` set it fails because ids then start at 1.
std::optional<std::string> ReadBag(std::string_view text, Tile& tile, bool named = false) {
    const FieldSpec specs[] = {{"colour", kMaxColour}, {"number", kMaxNumber}, {"id", INT_MAX}};
    int values[3] = {0, 0, 0};
    if (auto fault = ReadFields(text, specs, 3, values)) return fault;
    if (auto fault = CheckJokerColour(values[0], values[1])) return fault;
    if (auto fault = CheckNamed(named, values[2])) return fault;
    tile = Tile{values[0], values[1], values[2]};
    return std::nullopt;
}

// The writers refuse what the readers would refuse, so a written text always reads back.
[[noreturn]] void Unwritable(const std::string& fault) {
    throw TileFormatError("(a tile to write)", fault);
}

// Applies the readers' limits to a tile built in memory. Id 0 passes, since it marks a tile
// without an id; the named readers are the ones that refuse it.
void CheckWritable(const Tile& tile) {
    if (tile.number < 0 || tile.number > kMaxNumber)
        Unwritable("number " + std::to_string(tile.number) + " is out of range (0..13)");
    if (tile.colour < 0 || tile.colour > kMaxColour)
        Unwritable("colour " + std::to_string(tile.colour) + " is out of range (0..4)");
    if (auto fault = CheckJokerColour(tile.colour, tile.number)) Unwritable(*fault);
    if (tile.id < 0) Unwritable("id " + std::to_string(tile.id) + " is negative");
}

// The fields joined by "," into one short text, written in one go (the views write every tile
// of a match on every read).
std::string Joined(std::initializer_list<int> fields) {
    // Sized for four ints: at most 11 characters each plus three commas make 47. A fifth field
    // would need a larger buffer.
    char buffer[48];
    char* end = buffer;
    for (int field : fields) {
        // Only the first field finds `end` still at the start, so commas go between fields and
        // none leads or trails.
        if (end != buffer) *end++ = ',';
        end = std::to_chars(end, buffer + sizeof buffer, field).ptr;
    }
    return std::string(buffer, end);
}

std::string WrittenTile(const Tile& tile) {
    CheckWritable(tile);
    // A joker is written with the fixed joker face, whatever colour the tile itself holds.
    if (tile.IsJoker()) return Joined({kJokerColour, kJokerNumber, tile.id});
    return Joined({tile.colour, tile.number, tile.id});
}

}  // namespace

// The highest valid place, not the number of places, so it can serve directly as an inclusive
// limit.
int MaxPlace(PlaceKind kind) { return kind == PlaceKind::Board ? kBoardPlaces - 1 : kRackPlaces - 1; }
int RowOfBoardPlace(int place) { return place / kBoardColumns; }
int ColumnOfBoardPlace(int place) { return place % kBoardColumns; }
// Undoes RowOfBoardPlace and ColumnOfBoardPlace: place = row * kBoardColumns + column. Nothing is
// checked here, so a column outside the row would land in another row.
int BoardPlace(int row, int column) { return row * kBoardColumns + column; }
int RackPlace(int row, int column) { return row * kRackColumns + column; }

TileFormatError::TileFormatError(std::string_view text, const std::string& fault)
    : std::runtime_error("bad tile string \"" + ShownText(text) + "\": " + fault) {}

PlacedTile ParsePlacedTile(std::string_view text, PlaceKind kind) {
    PlacedTile tile;
    if (auto fault = ReadPlaced(text, kind, tile)) throw TileFormatError(text, *fault);
    return tile;
}

std::optional<PlacedTile> TryParsePlacedTile(std::string_view text, PlaceKind kind) {
    PlacedTile tile;
    // A value here is a fault, so a true condition means the text was refused.
    if (ReadPlaced(text, kind, tile)) return std::nullopt;
    return tile;
}

// Requires all four fields and an id of at least 1, so "5,2,7" and "5,2,7,0" both give nullopt.
std::optional<PlacedTile> TryParseNamedPlacedTile(std::string_view text, PlaceKind kind) {
    PlacedTile tile;
    if (ReadPlaced(text, kind, tile, true)) return std::nullopt;
    return tile;
}

std::optional<Tile> TryParseNamedBagTile(std::string_view text) {
    Tile tile;
    if (ReadBag(text, tile, true)) return std::nullopt;
    return tile;
}

Tile ParseBagTile(std::string_view text) {
    Tile tile;
    if (auto fault = ReadBag(text, tile)) throw TileFormatError(text, *fault);
    return tile;
}

std::optional<Tile> TryParseBagTile(std::string_view text) {
    Tile tile;
    if (ReadBag(text, tile)) return std::nullopt;
    return tile;
}

std::string FormatPlacedTile(const PlacedTile& tile) { return FormatPlacedTile(tile.place, tile.AsTile()); }

std::string FormatPlacedTile(int place, const Tile& tile) {
    // No PlaceKind is passed, so the board's wider range applies; a caller writing a rack tile has
    // to keep to the rack's range itself.
    if (place < 0 || place > MaxPlace(PlaceKind::Board))
        Unwritable("place " + std::to_string(place) + " is out of range (0..224)");
    CheckWritable(tile);
    if (tile.IsJoker()) return Joined({place, kJokerColour, kJokerNumber, tile.id});
    return Joined({place, tile.colour, tile.number, tile.id});
}

std::string FormatBagTile(const Tile& tile) { return WrittenTile(tile); }

std::string PlacedFromBag(std::string_view bagText, int rackPlace) {
    // Called only for its exception: the result is dropped and the original text is reused below.
    ParseBagTile(bagText);
    if (rackPlace < 0 || rackPlace > MaxPlace(PlaceKind::Rack)) {
        throw TileFormatError(bagText, "rack place " + std::to_string(rackPlace) + " is out of range (0..19)");
    }
    // A bag text has the same fields in the same order as a placed text after its place, so
    // prefixing is enough: "2,7,31" at rack place 5 becomes "5,2,7,31".
    return std::to_string(rackPlace) + "," + std::string(bagText);
}

std::string BagFromPlaced(std::string_view placedText, PlaceKind kind) {
    // Formats the tile anew instead of cutting off the place, because a bag text needs an id:
    // "5,2,7" becomes "2,7,0".
    return FormatBagTile(ParsePlacedTile(placedText, kind).AsTile());
}

// Keeps the order of the texts. The first bad one throws, and no partial list is returned.
std::vector<PlacedTile> ParsePlacedTiles(std::span<const std::string> texts, PlaceKind kind) {
    std::vector<PlacedTile> tiles;
    tiles.reserve(texts.size());
    for (const std::string& text : texts) tiles.push_back(ParsePlacedTile(text, kind));
    return tiles;
}

std::vector<Tile> ParseBagTiles(std::span<const std::string> texts) {
    std::vector<Tile> tiles;
    tiles.reserve(texts.size());
    for (const std::string& text : texts) tiles.push_back(ParseBagTile(text));
    return tiles;
}

std::vector<std::string> FormatPlacedTiles(std::span<const PlacedTile> tiles) {
    std::vector<std::string> texts;
    texts.reserve(tiles.size());
    for (const PlacedTile& tile : tiles) texts.push_back(FormatPlacedTile(tile));
    return texts;
}

std::vector<std::string> FormatBagTiles(std::span<const Tile> tiles) {
    std::vector<std::string> texts;
    texts.reserve(tiles.size());
    for (const Tile& tile : tiles) texts.push_back(FormatBagTile(tile));
    return texts;
}

// A joker counts kJokerValue instead of its number; the RackSum functions and RackSumOfTileStrings
// all take their values from here.
int TileValue(const Tile& tile) { return tile.IsJoker() ? kJokerValue : tile.number; }

int RackSum(std::span<const Tile> tiles) {
    int sum = 0;
    for (const Tile& tile : tiles) sum += TileValue(tile);
    return sum;
}

int RackSum(std::span<const PlacedTile> tiles) {
    int sum = 0;
    for (const PlacedTile& tile : tiles) sum += TileValue(tile.AsTile());
    return sum;
}

int RackSumOfTileStrings(const std::vector<std::string>& placedTexts) {
    int sum = 0;
    for (const std::string& text : placedTexts) {
        // Read with the rack's limits, so a text holding a board place beyond them throws instead
        // of being counted.
        sum += TileValue(ParsePlacedTile(text, PlaceKind::Rack).AsTile());
    }
    return sum;
}

// Gives each tile with id 0 the next id from saveId on, board cells before rack cells, and returns
// the next unused number. With saveId 40 and three such tiles they get 40, 41 and 42, and 43 is
// returned. Ids already set are kept and not compared with saveId, so the caller must pass a
// number above them.
int AssignTileIds(BoardCells& board, RackCells& rack, int saveId) {
    if (saveId < 0) throw std::invalid_argument("saveId " + std::to_string(saveId) + " is negative");
    // Counting comes before any assignment, so both refusals leave board and rack unchanged.
    int missing = 0;
    auto count = [&missing](const std::optional<Tile>& cell) {
        if (cell && cell->id == 0) ++missing;
    };
    for (const auto& cell : board) count(cell);
    for (const auto& cell : rack) count(cell);
    // Written as a subtraction because saveId + missing could itself overflow; saveId is known not
    // to be negative here.
    if (missing > INT_MAX - saveId) {
        throw std::invalid_argument("saveId " + std::to_string(saveId) + " cannot name " +
                                    std::to_string(missing) + " more tiles");
    }
    // Captures saveId by reference, so the numbering runs on from the board loop into the rack
    // loop.
    auto give = [&saveId](std::optional<Tile>& cell) {
        if (cell && cell->id == 0) cell->id = saveId++;
    };
    for (auto& cell : board) give(cell);
    for (auto& cell : rack) give(cell);
    return saveId;
}

}  // namespace core
