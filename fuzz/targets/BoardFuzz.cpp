// The board from tile strings, then the judging.
//
// The first byte picks the form of the rest (its value modulo 4): 0 or 2, lines of tile text
// (what a record carries); 1, two bytes per tile (place; colour and number), written with the
// tile writer, which reaches legal boards far more often; 3, the grid's own functions called
// with any place, colour and number (four bytes a call).
//
// Properties: a list either fills the grid or is refused with a reason; the verdict does not
// depend on the order of the list; a legal board stays legal, with the same verdict, after its
// tiles are read and written again; the grid functions refuse a bad place or face with
// std::out_of_range and never reach outside the grid.
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/BoardJudge.h"
#include "core/Tiles.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace core;

std::vector<std::string> TilesFromBytes(fuzz::Bytes& bytes) {
    std::vector<std::string> tiles;
    int id = 1;
    while (!bytes.Empty() && tiles.size() < static_cast<std::size_t>(kBoardPlaces)) {
        const int place = bytes.Byte() % kBoardPlaces;
        const int face = bytes.Byte() % (4 * kMaxNumber + 1);  // 52 ordinary tiles and the joker
        Tile tile = face == 4 * kMaxNumber ? Tile{kJokerColour, kJokerNumber, id}
                                           : Tile{face / kMaxNumber, face % kMaxNumber + 1, id};
        tiles.push_back(FormatPlacedTile(place, tile));
        ++id;
    }
    return tiles;
}

bool SameVerdict(const BoardVerdict& a, const BoardVerdict& b) {
    return a.isOk == b.isOk && a.allOK == b.allOK && a.has2Jokers == b.has2Jokers && a.errorCount == b.errorCount &&
           a.validatedCount == b.validatedCount &&
           std::equal(a.errorTiles.begin(), a.errorTiles.begin() + a.errorCount, b.errorTiles.begin()) &&
           std::equal(a.validated.begin(), a.validated.begin() + a.validatedCount, b.validated.begin());
}

// Straight calls of the grid functions, as the service and the client make them.
void CallGridFunctions(fuzz::Bytes& bytes) {
    BoardGrid grid;
    LockMask locks{};
    bool has2Jokers = false;
    while (bytes.Left() >= 4) {
        const int what = bytes.Byte() % 4;
        const int place = static_cast<std::int8_t>(bytes.Byte()) + 100;  // -28..227: both edges
        const int colour = static_cast<std::int8_t>(bytes.Byte()) % 8;
        const int number = static_cast<std::int8_t>(bytes.Byte()) % 20;
        try {
            switch (what) {
                case 0: grid.PlaceTile(place, colour, number); break;
                case 1: InferJoker(grid, place, (colour & 1) != 0, &locks); break;
                case 2: CheckTilesAround(grid, place, has2Jokers); break;
                default: TilesAroundJoker(grid, place); break;
            }
        } catch (const std::out_of_range&) {
        }
    }
    InferAllJokers(grid, true, &locks);
    CheckAllTiles(grid);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    const int mode = bytes.Byte() % 4;
    if (mode == 3) {
        CallGridFunctions(bytes);
        return 0;
    }
    const std::vector<std::string> tiles = mode == 1 ? TilesFromBytes(bytes) : fuzz::SplitLines(bytes.Rest());

    BoardVerdict verdict;
    std::string error;
    const bool filled = JudgeBoardTiles(tiles, verdict, &error);
    fuzz::Check(filled || !error.empty(), "a refused board says why", fuzz::JoinLines(tiles));
    fuzz::Check(verdict.errorCount >= 0 && verdict.errorCount <= kGridCells && verdict.validatedCount >= 0 &&
                    verdict.validatedCount <= kGridCells,
                "the verdict's counts fit the board", fuzz::JoinLines(tiles));

    std::vector<std::string> reversed(tiles.rbegin(), tiles.rend());
    std::vector<std::string> rotated = tiles;
    if (!rotated.empty()) std::rotate(rotated.begin(), rotated.begin() + rotated.size() / 2, rotated.end());
    for (const auto* other : {&reversed, &rotated}) {
        BoardVerdict second;
        const bool filledAgain = JudgeBoardTiles(*other, second);
        fuzz::Check(filledAgain == filled, "filling does not depend on the order", fuzz::JoinLines(tiles));
        if (filled) fuzz::Check(SameVerdict(verdict, second), "the verdict does not depend on the order", fuzz::JoinLines(tiles));
    }

    if (filled && verdict.isOk) {
        const std::vector<std::string> written = FormatPlacedTiles(ParsePlacedTiles(tiles, PlaceKind::Board));
        BoardVerdict again;
        fuzz::Check(JudgeBoardTiles(written, again), "a written legal board fills", fuzz::JoinLines(written));
        fuzz::Check(again.isOk && SameVerdict(verdict, again), "a legal board stays legal after writing",
                    fuzz::JoinLines(tiles) + "->\n" + fuzz::JoinLines(written));
    }
    return 0;
}
