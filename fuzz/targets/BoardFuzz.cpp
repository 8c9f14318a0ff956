// The board from tile strings, then the judging.
//
// The first byte picks the form of the rest: even, lines of tile text (what a record carries);
// odd, two bytes per tile (place; colour and number), written with the tile writer, which
// reaches legal boards far more often.
//
// Properties: a list either fills the grid or is refused with a reason; the verdict does not
// depend on the order of the list; a legal board stays legal, with the same verdict, after its
// tiles are read and written again.
#include <algorithm>
#include <cstdint>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    const bool binary = bytes.Bool();
    const std::vector<std::string> tiles = binary ? TilesFromBytes(bytes) : fuzz::SplitLines(bytes.Rest());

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
