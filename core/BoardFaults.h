#pragma once
// Why a board is not legal, in words a player can act on: every unbroken row or column that
// breaks a rule, with the rule it breaks and its places. The board check says only which tiles
// fail; this names the rule, so the game view can mark the line and say "a set has no colour
// twice" instead of only shaking the tiles.

#include <vector>

#include "core/BoardGrid.h"

namespace core {

enum class LineRule {
    TooShort,   // two tiles side by side: a run or a set needs three
    Alone,      // a tile in no line at all
    SetColour,  // one number, but a colour twice (or more than four tiles)
    RunOrder,   // one colour, but the numbers do not rise or fall by one
    Mixed,      // neither one colour nor one number
    Joker,      // the line would be legal but for its joker, which fits no place in it
    TwoJokers,  // two jokers in one line
};

struct LineFault {
    LineRule rule;
    std::vector<int> places;  // the line's board places, in board order
};

// The faults of the board, in place order of each line's first tile (rows before columns at the
// same place). Jokers are read as laid (number 0, any colour): no inference is needed first.
// An empty list for a legal board.
std::vector<LineFault> FindLineFaults(const BoardGrid& grid);

// The text key of the rule ("lay_too_short", ...), in the language files.
const char* LineRuleKey(LineRule rule);

}  // namespace core
