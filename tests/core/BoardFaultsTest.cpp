#include "core/BoardFaults.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/BoardJudge.h"

namespace core {
namespace {

// Tiles written as words from a start place, along the row (across) or down the column:
// "r5" red 5, "b12" blue 12, "y3", "g1", "j" a joker, "." an empty place.
struct Laid {
    bool across;
    int place;
    const char* tiles;
};

BoardGrid Grid(const std::vector<Laid>& laid) {
    BoardGrid grid;
    for (const Laid& l : laid) {
        std::istringstream words(l.tiles);
        int p = l.place;
        for (std::string w; words >> w; p += l.across ? 1 : kGridSide) {
            if (w == ".") continue;
            if (w == "j") {
                grid.PlaceTile(p, 4, 0);
                continue;
            }
            grid.PlaceTile(p, static_cast<int>(std::string("rbyg").find(w[0])), std::stoi(w.substr(1)));
        }
    }
    return grid;
}

struct Case {
    const char* name;
    std::vector<Laid> laid;
    std::vector<LineFault> faults;
};

TEST(BoardFaultsTest, EachBrokenLineIsNamedWithItsRuleAndPlaces) {
    const std::vector<Case> cases = {
        {"a legal run", {{true, 112, "r4 r5 r6"}}, {}},
        {"a legal falling run with a joker", {{true, 112, "b9 j b7"}}, {}},
        {"a legal set of four", {{true, 112, "r7 b7 y7 g7"}}, {}},
        {"a lone tile", {{true, 112, "r4"}}, {{LineRule::Alone, {112}}}},
        {"two side by side", {{true, 112, "r4 r5"}}, {{LineRule::TooShort, {112, 113}}}},
        {"a colour twice in a set", {{true, 112, "r7 b7 r7"}}, {{LineRule::SetColour, {112, 113, 114}}}},
        {"a set of five", {{true, 110, "r7 b7 y7 g7 j"}}, {{LineRule::SetColour, {110, 111, 112, 113, 114}}}},
        {"a run that skips", {{true, 112, "g3 g4 g6"}}, {{LineRule::RunOrder, {112, 113, 114}}}},
        {"neither run nor set", {{true, 112, "r3 b4 y9"}}, {{LineRule::Mixed, {112, 113, 114}}}},
        {"a joker past 13", {{true, 112, "y12 y13 j"}}, {{LineRule::Joker, {112, 113, 114}}}},
        {"two jokers", {{true, 112, "j r5 j"}}, {{LineRule::TwoJokers, {112, 113, 114}}}},
        // A legal row whose middle tile also starts a column of two: only the column is named.
        {"a column off a legal row",
         {{true, 112, "r4 r5 r6"}, {false, 128, "b5"}},
         {{LineRule::TooShort, {113, 128}}}},
        // A row does not run on into the next row of the board.
        {"a row at the board's edge", {{true, 14, "r1 r2"}}, {{LineRule::Alone, {14}}, {LineRule::Alone, {15}}}},
    };
    for (const Case& c : cases) {
        const std::vector<LineFault> got = FindLineFaults(Grid(c.laid));
        ASSERT_EQ(got.size(), c.faults.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].rule, c.faults[i].rule) << c.name;
            EXPECT_EQ(got[i].places, c.faults[i].places) << c.name;
        }
    }
}

// The explanation never contradicts the board check: a board it finds no fault in is legal
// to the check, and a board with a fault is not.
TEST(BoardFaultsTest, AgreesWithTheBoardCheck) {
    const std::vector<std::vector<Laid>> boards = {
        {{true, 112, "r4 r5 r6"}, {false, 97, "b5 . y5"}},
        {{true, 112, "r4 r5 r6"}, {false, 98, "r6 . r6"}},
        {{true, 0, "g11 g12 g13"}},
        {{true, 100, "j b2 b3 b4"}},
        {{true, 100, "r1 b1 y1 g1"}, {false, 115, "r2 r3"}},
        {{true, 112, "r4 r5 r6"}, {false, 99, "b6 . y6"}},
    };
    for (const auto& laid : boards) {
        BoardGrid grid = Grid(laid);
        const bool explainedLegal = FindLineFaults(grid).empty();
        EXPECT_EQ(explainedLegal, JudgeBoard(grid).isOk) << laid.front().tiles;
    }
}

}  // namespace
}  // namespace core
