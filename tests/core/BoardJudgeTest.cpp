/*
 * Checks the judging of a board of 15 by 15 places: which lines of tiles are legal, which places
 * are reported as wrong, and which number and colours a joker stands for. Boards are written as
 * short words, which TileStrings turns into the text form of tiles and Grid loads into a
 * BoardGrid, so the loader takes part in nearly all of the tests. Inference writes its result into
 * the joker's own cell, where the tests read it back. Places count along the rows from 0 to 224,
 * and the end of a row is followed by the start of the next without being its neighbour.
 */
#include "core/BoardJudge.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace core {
namespace {

// A line of tiles written as words: "r5" red 5, "b12" blue 12, "y" yellow, "g" green,
// "j" a joker, "." an empty place.
struct Line {
    bool across;  // true: along the row to the right; false: down the column
    // Row and column count from 0 and belong to the first word, even if that is an empty place: ".
    // j r5 r6" from column 3 puts the joker in column 4.
    int row;
    int column;
    const char* tiles;
};

// Codes 0 to 3 are also the positions of the colours in jokerColor. Any other letter gives 4, the
// code a joker carries.
int ColourCode(char c) {
    switch (c) {
        case 'r': return 0;
        case 'b': return 1;
        case 'y': return 2;
        case 'g': return 3;
        default: return 4;
    }
}

// Writes each tile as "place,colour,number,id", with ids counting up from 1 over all the lines. A
// red 5 at row 7, column 7 as the first tile becomes "112,0,5,1", since 7 * 15 + 7 is 112.
std::vector<std::string> TileStrings(const std::vector<Line>& lines) {
    std::vector<std::string> out;
    int id = 1;
    for (const Line& line : lines) {
        std::istringstream words(line.tiles);
        std::string word;
        int r = line.row;
        int c = line.column;
        while (words >> word) {
            // An empty place writes no tile but still moves one step along the line below.
            if (word != ".") {
                const int place = BoardPlace(r, c);
                const bool joker = word == "j";
                const int colour = joker ? 4 : ColourCode(word[0]);
                const int number = joker ? 0 : std::stoi(word.substr(1));
                out.push_back(std::to_string(place) + "," + std::to_string(colour) + "," +
                              std::to_string(number) + "," + std::to_string(id++));
            }
            if (line.across) ++c; else ++r;
        }
    }
    return out;
}

// Two lines must not name the same place, because the loader refuses a second tile there. Where a
// row and a column cross, the shared tile is therefore written in just one of them. The check is
// an EXPECT because an ASSERT cannot be used in a function that returns a value.
BoardGrid Grid(const std::vector<Line>& lines) {
    BoardGrid grid;
    std::string error;
    EXPECT_TRUE(grid.FillFromTileStrings(TileStrings(lines), &error)) << error;
    return grid;
}

int P(int row, int column) { return BoardPlace(row, column); }

// The verdict keeps its places in a fixed array, and only the first errorCount entries count.
std::vector<int> Errors(const BoardVerdict& v) {
    return {v.errorTiles.begin(), v.errorTiles.begin() + v.errorCount};
}

struct VerdictCase {
    const char* name;
    std::vector<Line> lines;
    bool isOk;
    // Compared in order as well as content, so the places have to be listed from low to high.
    std::vector<int> errors;
    bool has2Jokers;
};

// GoogleTest finds this through the type's namespace and prints the case name in place of raw
// bytes.
void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

class VerdictTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, JudgesTheBoard) {
    const VerdictCase& c = GetParam();
    BoardGrid grid = Grid(c.lines);
    const BoardVerdict v = JudgeBoard(grid);
    EXPECT_EQ(v.isOk, c.isOk);
    EXPECT_EQ(Errors(v), c.errors);
    EXPECT_EQ(v.has2Jokers, c.has2Jokers);
    // allOK follows the list of wrong tiles alone. isOk can be false while that list is empty, as
    // in TwoJokersInColumnOtherwiseLegal.
    EXPECT_EQ(v.allOK, c.errors.empty());
}

// A run has one colour and may rise or fall by one; a set has one number in different colours;
// both need three tiles. A broken line of three in a row marks all its tiles, but a joker that
// fits nowhere is marked alone: after r12 r13 it would be 14, and below b2 b1 it would be 0. In
// CrossOfRunAndSet the red 5 at row 6 belongs to the run and to the set of four at once. In
// TwoJokersInRow the numbers would fit 4 5 6 7, yet two jokers side by side fail the whole line.
INSTANTIATE_TEST_SUITE_P(
    Boards, VerdictTest,
    testing::Values(
        VerdictCase{"EmptyBoard", {}, true, {}, false},
        VerdictCase{"LoneTile", {{true, 7, 7, "r5"}}, false, {P(7, 7)}, false},
        VerdictCase{"RunUp", {{true, 7, 3, "r4 r5 r6"}}, true, {}, false},
        VerdictCase{"RunDown", {{true, 7, 3, "r6 r5 r4"}}, true, {}, false},
        VerdictCase{"RunDownColumn", {{false, 2, 9, "b9 b8 b7 b6"}}, true, {}, false},
        VerdictCase{"LongRunAcrossWholeRow", {{true, 0, 1, "g1 g2 g3 g4 g5 g6 g7 g8 g9 g10 g11 g12 g13"}},
                    true, {}, false},
        VerdictCase{"BrokenRun", {{true, 7, 3, "r4 r5 r7"}}, false, {P(7, 3), P(7, 4), P(7, 5)}, false},
        VerdictCase{"MixedColoursInRun", {{true, 7, 3, "r4 b5 r6"}}, false, {P(7, 3), P(7, 4), P(7, 5)}, false},
        VerdictCase{"SetOfThree", {{true, 4, 0, "r5 b5 y5"}}, true, {}, false},
        VerdictCase{"SetOfFour", {{false, 11, 14, "r5 b5 y5 g5"}}, true, {}, false},
        VerdictCase{"ColourTwiceInSet", {{true, 4, 4, "r5 b5 r5"}}, false, {P(4, 4), P(4, 5), P(4, 6)}, false},
        VerdictCase{"SetWithOtherNumber", {{true, 4, 4, "r5 b5 y6"}}, false, {P(4, 4), P(4, 5), P(4, 6)}, false},
        VerdictCase{"NoWrapFrom13To1", {{true, 9, 9, "r12 r13 r1"}}, false, {P(9, 9), P(9, 10), P(9, 11)}, false},
        // Both halves of a row are judged as one line from the middle tile; the halves of a
        // column are judged apart, so only the column's end tiles catch the broken line.
        VerdictCase{"RowHalvesJudgedAsOneLine", {{true, 7, 3, "r8 b8 b7"}}, false, {P(7, 3), P(7, 4), P(7, 5)}, false},
        VerdictCase{"ColumnHalvesJudgedApart", {{false, 2, 9, "b7 b8 r8"}}, false, {P(2, 9), P(4, 9)}, false},
        VerdictCase{"RowOfTwo", {{true, 7, 7, "r5 r6"}}, false, {P(7, 7), P(7, 8)}, false},
        // Places 118, 119, 120 follow each other but 120 starts the next row: no run.
        VerdictCase{"NoWrapFromColumn14IntoNextRow", {{true, 7, 13, "r4 r5"}, {true, 8, 0, "r6"}}, false,
                    {P(7, 13), P(7, 14), P(8, 0)}, false},
        VerdictCase{"NoWrapFromColumn0IntoRowAbove", {{true, 7, 14, "b9"}, {true, 8, 0, "b10 b11"}}, false,
                    {P(7, 14), P(8, 0), P(8, 1)}, false},
        // The row's set adds blue and yellow; the column below the red 5 must be judged with
        // red alone, where b6 b7 continue no line.
        VerdictCase{"RowSetColoursDoNotLeakIntoColumn", {{true, 7, 3, "r5 b5 y5"}, {false, 8, 3, "b6 b7"}}, false,
                    {P(7, 3), P(8, 3), P(9, 3)}, false},
        // A set has no colour twice, so four tiles at most: a joker beside all four colours
        // can stand for no tile, wherever it lies.
        VerdictCase{"FiveTileSetJokerLast", {{true, 4, 2, "r5 b5 y5 g5 j"}}, false, {P(4, 6)}, false},
        VerdictCase{"FiveTileSetJokerFirst", {{true, 4, 2, "j r5 b5 y5 g5"}}, false, {P(4, 2)}, false},
        VerdictCase{"FiveTileSetJokerSecond", {{true, 4, 2, "r5 j b5 y5 g5"}}, false, {P(4, 3)}, false},
        VerdictCase{"FiveTileSetJokerMiddle", {{true, 4, 2, "r5 b5 j y5 g5"}}, false, {P(4, 4)}, false},
        VerdictCase{"FiveTileSetJokerFourth", {{true, 4, 2, "g5 y5 b5 j r5"}}, false, {P(4, 5)}, false},
        VerdictCase{"FiveTileSetDownAColumn", {{false, 3, 8, "y7 j g7 r7 b7"}}, false, {P(4, 8)}, false},
        VerdictCase{"FourTileSetWithJoker", {{true, 4, 2, "r5 b5 j g5"}}, true, {}, false},
        // Two tiles side by side whose own columns are legal runs: the row of two still fails.
        VerdictCase{"PairOverLegalColumns",
                    {{false, 5, 5, "r5 r6 r7"}, {false, 3, 6, "b3 b4 b5"}},
                    false, {P(5, 5), P(5, 6)}, false},
        VerdictCase{"PairOnLeftEdge",
                    {{false, 5, 0, "r5 r6 r7"}, {false, 3, 1, "b3 b4 b5"}},
                    false, {P(5, 0), P(5, 1)}, false},
        VerdictCase{"PairOnTopEdge",
                    {{true, 0, 3, "y1 y2 y3"}, {true, 1, 5, "y4 y5 y6"}},
                    false, {P(0, 5), P(1, 5)}, false},
        VerdictCase{"CrossOfRunAndSet",
                    {{true, 6, 4, "r4 r5 r6"}, {false, 4, 5, "b5 y5"}, {false, 7, 5, "g5"}},
                    true, {}, false},
        VerdictCase{"JokerBetween4And6", {{true, 7, 3, "r4 j r6"}}, true, {}, false},
        VerdictCase{"JokerAfter13And12", {{true, 7, 3, "r13 r12 j"}}, true, {}, false},
        VerdictCase{"JokerAfter12And13Is14", {{true, 7, 3, "r12 r13 j"}}, false, {P(7, 5)}, false},
        VerdictCase{"JokerBelow2And1Is0", {{false, 3, 3, "b2 b1 j"}}, false, {P(5, 3)}, false},
        VerdictCase{"JokerInSetBetweenRedAndBlue", {{true, 7, 3, "r5 j b5"}}, true, {}, false},
        VerdictCase{"LoneJoker", {{true, 7, 3, "j"}}, false, {P(7, 3)}, false},
        VerdictCase{"TwoJokersInRow", {{true, 7, 3, "r4 j j r7"}}, false, {P(7, 3), P(7, 4), P(7, 5), P(7, 6)}, true},
        // Every tile passes on its own, but the column of the two jokers fails the check.
        VerdictCase{"TwoJokersInColumnOtherwiseLegal",
                    {{true, 5, 2, "r2 r3 j"}, {true, 6, 4, "j b9 b10"}},
                    false, {}, true}),
    [](const testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

TEST(BoardJudgeTest, NonJokerNumberedZeroFailsTheNumberCheck) {
    BoardGrid grid = Grid({{true, 7, 3, "r4 r5 r6"}});
    BoardCell& middle = grid.At(P(7, 4));
    // Written straight into the cell, because a tile loaded with number 0 would become a joker and
    // be inferred.
    middle.number = 0;  // an ordinary tile that lost its number
    const BoardVerdict v = JudgeBoard(grid);
    EXPECT_FALSE(v.isOk);
    EXPECT_FALSE(grid.At(P(7, 4)).isJoker);
    EXPECT_EQ(grid.At(P(7, 4)).number, 0) << "an ordinary tile is never inferred";
    // An ASSERT, so that the entry below is read only if it was filled. The lost number breaks the
    // run, which marks all three tiles, the middle one second.
    ASSERT_EQ(v.errorCount, 3);
    EXPECT_EQ(v.errorTiles[1], P(7, 4));
}

TEST(BoardJudgeTest, BoardFunctionsRefusePlacesOffTheBoard) {
    BoardGrid grid = Grid({{true, 7, 3, "r4 j r6"}});
    bool has2Jokers = false;
    // -1 and 225 lie just outside the valid places 0 to 224, and the last value far beyond them.
    // TilesAroundJoker answers such a place with no tiles, while the other three functions throw.
    for (int bad : {-1, 225, 1 << 30}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(grid.PlaceTile(bad, 0, 5), std::out_of_range);
        EXPECT_THROW(CheckTilesAround(grid, bad, has2Jokers), std::out_of_range);
        EXPECT_THROW(InferJoker(grid, bad, true), std::out_of_range);
        EXPECT_EQ(TilesAroundJoker(grid, bad).count, 0);
    }
    EXPECT_TRUE(JudgeBoard(grid).isOk) << "the refused calls changed nothing";
}

// Numbers run from 0 to 13 and colour codes from 0 to 4. A refused tile leaves its place empty,
// and code 4 with number 0 lays a joker.
TEST(BoardJudgeTest, PlaceTileRefusesFacesNoTileHas) {
    BoardGrid grid;
    EXPECT_THROW(grid.PlaceTile(5, 0, 14), std::out_of_range);
    EXPECT_THROW(grid.PlaceTile(5, 0, -1), std::out_of_range);
    EXPECT_THROW(grid.PlaceTile(5, 5, 3), std::out_of_range);
    EXPECT_THROW(grid.PlaceTile(5, -1, 3), std::out_of_range);
    EXPECT_TRUE(grid.IsEmpty(5));
    grid.PlaceTile(5, 4, 0);
    EXPECT_TRUE(grid.At(5).isJoker);
}

TEST(BoardJudgeTest, HugeNumbersNextToAJokerNeitherOverflowNorPass) {
    // Cells written directly (as the client copies its tiles) can hold any number.
    for (int huge : {INT_MAX, INT_MIN, -5}) {
        SCOPED_TRACE(huge);
        BoardGrid grid = Grid({{true, 7, 3, "r4 r5 j"}});
        // The joker gets its number by stepping on from its neighbours, and one step up from
        // INT_MAX or down from INT_MIN would overflow a signed int. The value -5 is merely out of
        // range. In every case all three places have to be reported.
        grid.At(P(7, 4)).number = huge;
        grid.At(P(7, 3)).number = huge;
        const BoardVerdict v = JudgeBoard(grid);
        EXPECT_FALSE(v.isOk);
        EXPECT_EQ(Errors(v), (std::vector<int>{P(7, 3), P(7, 4), P(7, 5)}));
        bool has2Jokers = false;
        EXPECT_FALSE(CheckTilesAround(grid, P(7, 4), has2Jokers));
    }
}

TEST(BoardJudgeTest, VisitsEveryTileInPlaceOrder) {
    // The column is listed before the row on purpose. The order of visits follows the places, 0,
    // 1, 2 and then 39, 54, 69, and not the order in which the tiles were loaded.
    BoardGrid grid = Grid({{false, 2, 9, "b9 b8 b7"}, {true, 0, 0, "r1 r2 r3"}});
    const BoardVerdict v = JudgeBoard(grid);
    const std::vector<int> visited(v.validated.begin(), v.validated.begin() + v.validatedCount);
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, P(2, 9), P(3, 9), P(4, 9)}));
}

struct JokerCase {
    const char* name;
    std::vector<Line> lines;
    int jokerPlace;
    // 0 means that the neighbours decide nothing. The number may also fall outside 1 to 13, as
    // with the 14 after r12 r13; refusing it is left to the judging.
    int number;
    // The colours the joker may still stand for: one for a run, the missing ones for a set, and
    // all four while nothing is decided.
    std::array<bool, 4> colours;  // red, blue, yellow, green
};

void PrintTo(const JokerCase& c, std::ostream* os) { *os << c.name; }

class JokerInferenceTest : public testing::TestWithParam<JokerCase> {};

TEST_P(JokerInferenceTest, WorksOutNumberAndColours) {
    const JokerCase& c = GetParam();
    BoardGrid grid = Grid(c.lines);
    // Works on the whole grid in place, so the joker's cell has to be read after this call.
    InferAllJokers(grid, true);
    const BoardCell& joker = grid.At(c.jokerPlace);
    EXPECT_TRUE(joker.isJoker);
    EXPECT_EQ(joker.number, c.number);
    EXPECT_EQ(joker.jokerColor, c.colours);
}

// Flags in the order of the colour codes, shared by the joker cases and the loader test at the
// end.
constexpr std::array<bool, 4> kRedOnly{true, false, false, false};
constexpr std::array<bool, 4> kBlueOnly{false, true, false, false};
constexpr std::array<bool, 4> kAny{true, true, true, true};

// Two tiles on one side show the direction: before r5 r6 the joker is 5 - 1 = 4, before r5 r4 it
// is 5 + 1 = 6. With a tile on either side it takes the number between them, or the same number if
// they form a set. A set leaves only the colours it lacks, so r8 b8 g8 leaves yellow. In
// SetFixesNumberRunPicksColour the row r5 b5 gives number 5 and leaves yellow and green, and y6 y7
// below then picks yellow.
INSTANTIATE_TEST_SUITE_P(
    Jokers, JokerInferenceTest,
    testing::Values(
        JokerCase{"BeforeRisingPair", {{true, 7, 3, ". j r5 r6"}}, P(7, 4), 4, kRedOnly},
        JokerCase{"BeforeFallingPair", {{true, 7, 3, ". j r5 r4"}}, P(7, 4), 6, kRedOnly},
        JokerCase{"Between4And6", {{true, 7, 3, "r4 j r6"}}, P(7, 4), 5, kRedOnly},
        JokerCase{"Between6And4", {{true, 7, 3, "b6 j b4"}}, P(7, 4), 5, kBlueOnly},
        JokerCase{"After3And4", {{true, 7, 3, "r3 r4 j ."}}, P(7, 5), 5, kRedOnly},
        JokerCase{"After13And12", {{true, 7, 3, "r13 r12 j"}}, P(7, 5), 11, kRedOnly},
        JokerCase{"After12And13", {{true, 7, 3, "r12 r13 j"}}, P(7, 5), 14, kRedOnly},
        JokerCase{"AboveRisingColumn", {{false, 3, 3, "j b5 b6"}}, P(3, 3), 4, kBlueOnly},
        JokerCase{"BetweenColumnNeighbours", {{false, 3, 3, "b7 j b9"}}, P(4, 3), 8, kBlueOnly},
        JokerCase{"RedAndBlue5", {{true, 7, 3, "r5 j b5"}}, P(7, 4), 5, {false, false, true, true}},
        JokerCase{"SetOfThreeBeside", {{true, 7, 3, "j r8 b8 g8"}}, P(7, 3), 8, {false, false, true, false}},
        JokerCase{"SingleNeighbourDecidesNothing", {{true, 7, 3, "j r8"}}, P(7, 3), 0, kAny},
        // The row decides first; the column below cannot change number or colours.
        JokerCase{"RowDecisionWins", {{true, 7, 3, "r4 j r6"}, {false, 8, 4, "b9 b10"}}, P(7, 4), 5, kRedOnly},
        // The column starts afresh: the row's first tile (r8) must not stand in for the first
        // tile below, nor make the scan upwards count as seen from the far side.
        JokerCase{"ColumnDecidesAfterLoneRowNeighbour", {{true, 7, 3, "j r8"}, {false, 8, 3, "b5 b6"}}, P(7, 3), 4,
                  kBlueOnly},
        JokerCase{"UpwardColumnAfterLoneRowNeighbour", {{true, 7, 3, "j r8"}, {false, 5, 3, "b4 b5"}}, P(7, 3), 6,
                  kBlueOnly},
        // A set in the row fixes the number; a run in the column still picks the colour.
        JokerCase{"SetFixesNumberRunPicksColour", {{true, 7, 3, "j r5 b5"}, {false, 8, 3, "y6 y7"}}, P(7, 3), 5,
                  {false, false, true, false}},
        JokerCase{"OnRightEdge", {{true, 7, 12, "g1 g2 j"}}, P(7, 14), 3, {false, false, false, true}},
        JokerCase{"OnBottomEdgeFromAbove", {{false, 12, 0, "y10 y11 j"}}, P(14, 0), 12, {false, false, true, false}}),
    [](const testing::TestParamInfo<JokerCase>& info) { return std::string(info.param.name); });

TEST(BoardJudgeTest, JokerNextToSetJokerDoesNotTouchColoursBeyondTheFour) {
    // The first joker becomes a 5 that keeps the joker face code 4; the second joker reads it
    // as the first tile of its row and must rule out only real colours.
    BoardGrid grid = Grid({{false, 5, 6, "r5 j b5"}, {true, 6, 7, "j y5"}});
    InferAllJokers(grid, true);
    EXPECT_EQ(grid.At(P(6, 6)).number, 5);
    EXPECT_EQ(grid.At(P(6, 7)).number, 5);
    // Only the yellow 5 on the right rules out a colour. The solved joker on the left confirms the
    // number 5 but takes no colour away, so red, blue and green stay open.
    EXPECT_EQ(grid.At(P(6, 7)).jokerColor, (std::array<bool, 4>{true, true, false, true}));
}

TEST(BoardJudgeTest, LockingReportsTheTilesAroundEachJoker) {
    // A joker at the start of row 1 must not lock the last tile of row 0.
    BoardGrid grid = Grid({{true, 0, 12, "y1 y2 y3"}, {true, 1, 0, "j r2 r3"}, {true, 0, 0, "b1"},
                           {true, 2, 0, "g9"}});
    LockMask locks{};
    InferAllJokers(grid, false, &locks);
    std::vector<int> locked;
    for (int p = 0; p < kGridCells; ++p) {
        if (locks[p]) locked.push_back(p);
    }
    // The joker is at place 15. Above it lies b1 at 0, to its right r2 at 16 and below it g9 at
    // 30. Place 14 is next to it only in the numbering, and r3 at 17 is no direct neighbour.
    EXPECT_EQ(locked, (std::vector<int>{0, 16, 30}));

    LockMask none{};
    // With true as the second argument the jokers are still worked out, but the mask is left as it
    // was.
    InferAllJokers(grid, true, &none);
    EXPECT_EQ(none, LockMask{});
}

// The order is left, right, above, below, with those off the board left out: 112 gives 111, 113,
// 97 and 127. Places 14 and 210 are corners, where a plain step of one would land in another row.
// A place off the board has no neighbours and raises no error.
TEST(BoardJudgeTest, NeighbourPlacesStayOnTheBoard) {
    const auto places = [](int p) {
        const Neighbours n = NeighbourPlaces(p);
        return std::vector<int>(n.places.begin(), n.places.begin() + n.count);
    };
    EXPECT_EQ(places(14), (std::vector<int>{13, 29}));
    EXPECT_EQ(places(210), (std::vector<int>{211, 195}));
    EXPECT_EQ(places(0), (std::vector<int>{1, 15}));
    EXPECT_EQ(places(224), (std::vector<int>{223, 209}));
    EXPECT_EQ(places(112), (std::vector<int>{111, 113, 97, 127}));
    EXPECT_TRUE(places(225).empty());
}

TEST(BoardJudgeTest, ColoursMatchNeedsACommonColour) {
    // Yellow, the third flag, is set on both sides, and one shared colour is enough.
    EXPECT_TRUE(ColoursMatch({true, false, true, false}, {false, false, true, true}));
    EXPECT_FALSE(ColoursMatch({true, false, false, false}, {false, true, true, true}));
    // Empty braces give four false flags, and a tile without a colour matches nothing, not even
    // one open to all four.
    EXPECT_FALSE(ColoursMatch({}, {true, true, true, true}));
}

struct FillCase {
    const char* name;
    std::vector<std::string> tiles;
    bool ok;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillTest : public testing::TestWithParam<FillCase> {};

TEST_P(FillTest, RefusesBadBoardsAndLeavesTheGridEmpty) {
    const FillCase& c = GetParam();
    BoardGrid grid;
    grid.PlaceTile(100, 1, 7);  // stale content must not survive a fill
    std::string error;
    EXPECT_EQ(grid.FillFromTileStrings(c.tiles, &error), c.ok) << error;
    // The error text is filled exactly when the tiles are refused.
    EXPECT_EQ(error.empty(), c.ok);
    if (!c.ok) {
        // One bad tile empties the whole grid, even if good ones came before it, as in
        // TwoOnOnePlace.
        for (int p = 0; p < kGridCells; ++p) EXPECT_TRUE(grid.IsEmpty(p)) << p;
    }
}

// The fields are place, colour, number and an id that may be left out, so three or four are
// accepted, but not two or five. Each must be plain digits, without sign or space, and within its
// range.
INSTANTIATE_TEST_SUITE_P(
    TileStrings, FillTest,
    testing::Values(FillCase{"Good", {"0,0,1,5", "1,0,2,6", "5,4,0"}, true},
                    FillCase{"TwoOnOnePlace", {"3,0,1,5", "3,1,1,6"}, false},
                    FillCase{"PlaceOffBoard", {"225,0,1,5"}, false},
                    FillCase{"NumberTooHigh", {"2,0,14,5"}, false},
                    FillCase{"UnknownColour", {"2,5,1,5"}, false},
                    FillCase{"NotNumbers", {"2,red,1,5"}, false},
                    FillCase{"TooFewFields", {"2,0"}, false},
                    FillCase{"TooManyFields", {"2,0,1,5,9"}, false},
                    FillCase{"Signed", {"-2,0,1,5"}, false},
                    FillCase{"Spaces", {"2, 0,1,5"}, false},
                    FillCase{"Empty", {""}, false}),
    [](const testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST(BoardJudgeTest, JudgesABoardGivenAsTileStrings) {
    BoardVerdict verdict;
    ASSERT_TRUE(JudgeBoardTiles({"100,0,4,1", "101,4,0,2", "102,0,6,3"}, verdict));
    EXPECT_TRUE(verdict.isOk);
    // The return value says whether the tiles could be read, and isOk whether the board is legal.
    // Without the joker, r4 and r6 are a readable but broken row of two.
    ASSERT_TRUE(JudgeBoardTiles({"100,0,4,1", "101,0,6,3"}, verdict));
    EXPECT_FALSE(verdict.isOk);

    BoardVerdict untouched;
    // A marker value: refused tiles must leave the caller's verdict as it was.
    untouched.errorCount = 7;
    std::string error;
    EXPECT_FALSE(JudgeBoardTiles({"100,0,4,1", "100,0,5,2"}, untouched, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(untouched.errorCount, 7);
}

TEST(BoardGridTest, ReadsNumberZeroAsJokerWhateverItsColour) {
    BoardGrid grid;
    // Number 0 alone makes the joker. It keeps its colour code 2 but is open to all four colours,
    // while the ordinary blue 9 is open only to blue.
    ASSERT_TRUE(grid.FillFromTileStrings({"5,2,0,17", "6,1,9,3"}));
    EXPECT_TRUE(grid.At(5).isJoker);
    EXPECT_EQ(grid.At(5).colour, 2);
    EXPECT_EQ(grid.At(5).jokerColor, kAny);
    EXPECT_FALSE(grid.At(6).isJoker);
    EXPECT_EQ(grid.At(6).jokerColor, kBlueOnly);
}

}  // namespace
}  // namespace core
