// Tile strings and tile lists: the placed and the bag form, the list readers, the moves between
// bag and rack, and rack sums. Every line of the input is one tile text.
//
// Properties: the throwing and the optional readers agree, and the strict readers take a subset;
// what a reader accepts, the writer writes so that the reader gives the same tile back (a joker
// always as colour 4, number 0); the writers refuse exactly the tiles the readers would (the
// input read once more as numbers); a rack sum is the sum of the tile values.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Tiles.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace core;

// Gives the form a tile has after writing and reading back. Only the colour is set, so a joker
// read with another colour, say 2, compares equal to the written one with colour 4. The tile is
// taken by value and the caller's copy stays as read.
PlacedTile Normalised(PlacedTile tile) {
    if (tile.IsJoker()) tile.colour = kJokerColour;
    return tile;
}

// Takes the optional reader's result as the reference: the throwing and the strict reader are held
// against it first, then the tile it gave goes through the writer and the bag form.
void CheckPlaced(const std::string& text, PlaceKind kind) {
    auto tried = TryParsePlacedTile(text, kind);
    bool threw = false;
    try {
        // A tile returned where the optional reader gave nothing fails here too, since a value
        // never equals an empty optional.
        fuzz::Check(ParsePlacedTile(text, kind) == tried, "ParsePlacedTile and TryParsePlacedTile agree", text);
    } catch (const TileFormatError&) {
        threw = true;
    }
    fuzz::Check(threw == !tried.has_value(), "a placed tile throws exactly when it does not parse", text);
    // One direction only: the strict reader may refuse what the other takes, but a tile it accepts
    // must be the same one, with an id of at least 1.
    auto named = TryParseNamedPlacedTile(text, kind);
    fuzz::Check(!named || (tried && *named == *tried && named->id >= 1), "the strict reader takes only good named tiles",
                text);
    if (!tried) return;
    fuzz::Check(tried->place >= 0 && tried->place <= MaxPlace(kind), "a parsed place is on its grid", text);
    const std::string written = FormatPlacedTile(*tried);
    auto again = TryParsePlacedTile(written, kind);
    fuzz::Check(again.has_value(), "a written placed tile parses", text + " -> " + written);
    fuzz::Check(*again == Normalised(*tried), "a placed tile survives writing", text + " -> " + written);
    fuzz::Check(FormatPlacedTile(*again) == written, "writing is stable", written);
    // Converts the original text, not the written one, so a joker in another colour must come out
    // as colour 4 here as well. AsTile leaves the place out of the comparison.
    const std::string bag = BagFromPlaced(text, kind);
    auto bagTile = TryParseBagTile(bag);
    fuzz::Check(bagTile.has_value() && *bagTile == Normalised(*tried).AsTile(), "BagFromPlaced keeps the tile",
                text + " -> " + bag);
}

// The bag counterpart of CheckPlaced, with the move to a rack place added. rackPlace may lie past
// the rack's end; the move is then expected to be refused.
void CheckBag(const std::string& text, int rackPlace) {
    auto tried = TryParseBagTile(text);
    bool threw = false;
    try {
        fuzz::Check(ParseBagTile(text) == tried, "ParseBagTile and TryParseBagTile agree", text);
    } catch (const TileFormatError&) {
        threw = true;
    }
    fuzz::Check(threw == !tried.has_value(), "a bag tile throws exactly when it does not parse", text);
    auto named = TryParseNamedBagTile(text);
    fuzz::Check(!named || (tried && *named == *tried && named->id >= 1), "the strict bag reader takes only named tiles",
                text);
    try {
        const std::string placed = PlacedFromBag(text, rackPlace);
        fuzz::Check(tried.has_value(), "PlacedFromBag refuses a bad bag text", text);
        auto onRack = TryParsePlacedTile(placed, PlaceKind::Rack);
        // Compared with the tile as read, without the joker's colour change that the other
        // comparisons make.
        fuzz::Check(onRack && onRack->place == rackPlace && onRack->AsTile() == *tried,
                    "PlacedFromBag puts the tile on the rack place", text + " -> " + placed);
    } catch (const TileFormatError&) {
        // A refusal needs a reason: a bad text or a place past the rack. Places below 0 are not
        // considered, as the caller passes 0 to 22.
        fuzz::Check(!tried || rackPlace > MaxPlace(PlaceKind::Rack), "PlacedFromBag takes a good bag text",
                    text + " at " + std::to_string(rackPlace));
    }
    if (!tried) return;
    const std::string written = FormatBagTile(*tried);
    // Normalised takes a placed tile, so the joker's colour is set by hand here.
    Tile expected = *tried;
    if (expected.IsJoker()) expected.colour = kJokerColour;
    auto again = TryParseBagTile(written);
    fuzz::Check(again && *again == expected, "a bag tile survives writing", text + " -> " + written);
}

// Tiles made of arbitrary numbers: the writers write them so that the readers read the same tile
// back, or refuse them exactly when a reader would refuse the text.
bool Writable(int place, PlaceKind kind, const Tile& tile) {
    // The joker colour goes only with the joker number: colour 4 with number 5 is refused, while
    // colour 2 with number 0 passes and is written as a joker.
    return place >= 0 && place <= MaxPlace(kind) && tile.colour >= 0 && tile.colour <= kMaxColour &&
           tile.number >= 0 && tile.number <= kMaxNumber &&
           !(tile.colour == kJokerColour && tile.number != kJokerNumber) && tile.id >= 0;
}

// Each round uses six bytes: two for the place, one each for colour and number, two for the id. Up
// to five bytes at the end stay unread.
void CheckWriters(fuzz::Bytes& bytes) {
    while (bytes.Left() >= 6) {
        auto small = [&bytes] { return static_cast<int>(static_cast<std::int8_t>(bytes.Byte())); };
        auto wide = [&bytes] {
            // The high byte carries the sign and the low one is unsigned: FF FE gives -1 * 256 +
            // 254 = -2. Reading the high byte in its own statement fixes the order of the two
            // reads.
            const int high = static_cast<std::int8_t>(bytes.Byte());
            return high * 256 + bytes.Byte();
        };
        const int place = wide();
        // Braces evaluate from left to right, so the bytes go to colour, number and id in that
        // order. The id reaches both ends of int without overflow: -32768 * 65536 is exactly the
        // lowest 32-bit value.
        const Tile tile{small(), small(), wide() * 65536};
        const std::string shown = std::to_string(place) + "/" + std::to_string(tile.colour) + "/" +
                                  std::to_string(tile.number) + "/" + std::to_string(tile.id);
        try {
            const std::string written = FormatPlacedTile(place, tile);
            fuzz::Check(Writable(place, PlaceKind::Board, tile), "the writer refuses a tile the reader would", shown);
            auto back = TryParsePlacedTile(written, PlaceKind::Board);
            fuzz::Check(back && *back == Normalised(PlacedTile{place, tile.colour, tile.number, tile.id}),
                        "a written tile reads back", shown + " -> " + written);
        } catch (const TileFormatError&) {
            fuzz::Check(!Writable(place, PlaceKind::Board, tile), "the writer writes a good tile", shown);
        }
        try {
            const std::string written = FormatBagTile(tile);
            // A bag tile has no place, so 0 stands in and the tile's own numbers decide.
            fuzz::Check(Writable(0, PlaceKind::Board, tile), "the bag writer refuses a tile the reader would", shown);
            fuzz::Check(TryParseBagTile(written).has_value(), "a written bag tile reads back", shown + " -> " + written);
        } catch (const TileFormatError&) {
            fuzz::Check(!Writable(0, PlaceKind::Board, tile), "the bag writer writes a good tile", shown);
        }
    }
}

// Works out the sum tile by tile first, then expects the list readers to give that sum or to
// refuse the list when one line is bad.
void CheckLists(const std::vector<std::string>& lines) {
    int expectedSum = 0;
    bool allRack = true;
    for (const std::string& line : lines) {
        auto tile = TryParsePlacedTile(line, PlaceKind::Rack);
        if (!tile) {
            // The sum stays partial from here on, which does no harm: a list with a bad tile must
            // throw before any sum is compared.
            allRack = false;
            break;
        }
        expectedSum += TileValue(tile->AsTile());
    }
    try {
        fuzz::Check(RackSumOfTileStrings(lines) == expectedSum, "a rack sum adds the tile values", fuzz::JoinLines(lines));
        fuzz::Check(allRack, "a rack sum refuses a bad tile", fuzz::JoinLines(lines));
        auto tiles = ParsePlacedTiles(lines, PlaceKind::Rack);
        fuzz::Check(RackSum(std::span<const PlacedTile>(tiles)) == expectedSum, "RackSum agrees", fuzz::JoinLines(lines));
        auto written = FormatPlacedTiles(tiles);
        // Only the count is compared; CheckPlaced already covers whether a single tile survives
        // writing.
        fuzz::Check(ParsePlacedTiles(written, PlaceKind::Rack).size() == tiles.size(), "a written list parses",
                    fuzz::JoinLines(written));
    } catch (const TileFormatError&) {
        fuzz::Check(!allRack, "a list of good rack tiles is read", fuzz::JoinLines(lines));
    }
    try {
        // No expectation is set for a refusal here, so the empty handler below accepts it; only a
        // list that was read has to survive writing.
        auto bag = ParseBagTiles(lines);
        auto written = FormatBagTiles(bag);
        fuzz::Check(ParseBagTiles(written).size() == bag.size(), "a written bag list parses", fuzz::JoinLines(written));
    } catch (const TileFormatError&) {
    }
}

}  // namespace

// Uses the input twice: as lines for the readers and the lists, then from its first byte again as
// raw numbers for the writers.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = fuzz::SplitLines(input);
    int rackPlace = 0;
    for (const std::string& line : lines) {
        CheckPlaced(line, PlaceKind::Board);
        CheckPlaced(line, PlaceKind::Rack);
        CheckBag(line, rackPlace);
        // Runs 0, 7, 14, 21, 5, 12 and so on; 7 and 23 share no factor, so 23 lines pass through
        // every place from 0 to 22.
        rackPlace = (rackPlace + 7) % 23;  // now and then off the rack
    }
    CheckLists(lines);
    fuzz::Bytes bytes(data, size);
    CheckWriters(bytes);
    return 0;
}
