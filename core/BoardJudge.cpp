#include "core/BoardJudge.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace core {

namespace {

using Colours = std::array<bool, kTileColours>;

// The scan directions in their fixed order: right, left, down, up. Right and down are the
// forward ones; the second direction of each axis continues the line of the first.
enum Direction { kRight = 0, kLeft = 1, kDown = 2, kUp = 3 };
constexpr int kSteps[4] = {+1, -1, +kGridSide, -kGridSide};
constexpr bool kForward[4] = {true, false, true, false};

int Column(int p) { return p % kGridSide; }
bool OnRightEdge(int p) { return Column(p) == kGridSide - 1; }
bool OnLeftEdge(int p) { return Column(p) == 0; }
bool OnBottomEdge(int p) { return p >= kGridCells - kGridSide; }
bool OnTopEdge(int p) { return p < kGridSide; }

// How many places lie between p and the board's edge in direction d: a scan from p may take
// that many steps before it has to stop.
int StepsToEdge(int d, int p) {
    const int row = p / kGridSide;
    const int column = p % kGridSide;
    switch (d) {
        case kRight: return kGridSide - 1 - column;
        case kLeft: return column;
        case kDown: return kGridSide - 1 - row;
        default: return row;
    }
}

// An ordinary tile may stand only for its own colour, a joker for what its inference left.
Colours PossibleColours(const BoardCell& cell) {
    if (cell.isJoker) return cell.jokerColor;
    Colours own{};
    if (cell.colour >= 0 && cell.colour < kTileColours) own[cell.colour] = true;
    return own;
}

// Joker faces and damaged records carry codes outside 0..3; they name no possible colour.
void RuleOutColour(Colours& colours, int code) {
    if (code >= 0 && code < kTileColours) colours[code] = false;
}

void RequirePlace(int p, const char* what) {
    if (!BoardGrid::IsPlace(p))
        throw std::out_of_range(std::string(what) + ": board place " + std::to_string(p) + " is outside 0..224");
}

bool IsTileNumber(int number) { return number >= 1 && number <= kMaxNumber; }

// The number one step beyond `from`; a tile whose number is no tile number continues no line,
// so the joker then stands for no number either (and fails the number check).
int NextNumber(int from, int step) { return IsTileNumber(from) ? from + step : -1; }

}  // namespace

bool ColoursMatch(const Colours& a, const Colours& b) {
    for (int k = 0; k < kTileColours; ++k) {
        if (a[k] && b[k]) return true;
    }
    return false;
}

Neighbours TilesAroundJoker(const BoardGrid& grid, int jokerPlace) {
    Neighbours all = NeighbourPlaces(jokerPlace);
    Neighbours taken;
    for (int i = 0; i < all.count; ++i) {
        if (!grid.IsEmpty(all.places[i])) taken.places[taken.count++] = all.places[i];
    }
    return taken;
}

void InferJoker(BoardGrid& grid, int p, bool letsPlay, LockMask* locks) {
    RequirePlace(p, "joker inference");
    if (!letsPlay && locks) {
        Neighbours around = TilesAroundJoker(grid, p);
        for (int i = 0; i < around.count; ++i) (*locks)[around.places[i]] = true;
    }
    BoardCell& joker = grid.At(p);
    joker.jokerColor.fill(true);
    bool isColor = false;
    bool isNumber = false;
    int lastNumber = 0;
    int lastColor = 4;
    bool sawForward = false;

    for (int d = kRight; d <= kUp; ++d) {
        // The left scan keeps what the right scan saw, so the row is read as one line; the
        // column starts afresh with the down scan and the up scan continues it.
        if (d == kRight) {
            if (OnRightEdge(p)) continue;
            sawForward = false;
        } else if (d == kLeft) {
            if (OnLeftEdge(p)) continue;
        } else if (d == kDown) {
            lastNumber = 0;
            sawForward = false;
            if (OnBottomEdge(p)) continue;
        } else if (OnTopEdge(p)) {
            return;
        }
        const bool forward = kForward[d];
        const int step = kSteps[d];
        const int reach = StepsToEdge(d, p);
        for (int i = 1, q = p + step; i <= reach && !grid.IsEmpty(q); ++i, q += step) {
            const BoardCell& tile = grid.At(q);
            if (lastNumber == 0) {
                lastColor = tile.colour;
                lastNumber = tile.number;
                if (forward) sawForward = true;
            } else if (tile.number == lastNumber) {
                RuleOutColour(joker.jokerColor, lastColor);
                RuleOutColour(joker.jokerColor, tile.colour);
                if (!isNumber) {
                    joker.number = lastNumber;
                    isNumber = true;
                }
                isColor = false;
            } else {
                joker.colour = lastColor;
                if (!isColor) {
                    for (int k = 0; k < kTileColours; ++k) joker.jokerColor[k] = k == tile.colour;
                    isColor = true;
                }
                if (!isNumber) {
                    // Seen on the far side of the joker, the first tile lies beyond it in the
                    // other direction, so the step from it is reversed.
                    const bool flip = sawForward && !forward;
                    if (tile.number < lastNumber) {
                        joker.number = NextNumber(lastNumber, flip ? -1 : +1);
                    } else {
                        joker.number = NextNumber(lastNumber, flip ? +1 : -1);
                    }
                    isNumber = true;
                }
            }
        }
    }
}

void InferAllJokers(BoardGrid& grid, bool letsPlay, LockMask* locks) {
    for (int p = 0; p < kGridCells; ++p) {
        BoardCell& cell = grid.At(p);
        if (!cell.occupied) continue;
        if (cell.isJoker) {
            InferJoker(grid, p, letsPlay, locks);
        } else {
            for (int k = 0; k < kTileColours; ++k) cell.jokerColor[k] = k == cell.colour;
        }
    }
}

namespace {

// What the line checks read of a place, packed small and worked out once per check of the
// board: possible colours as bit k for colour code k.
struct LineCell {
    int number = 0;
    std::uint8_t colours = 0;
    bool isJoker = false;
    bool occupied = false;
};
using LineCells = std::array<LineCell, kGridCells>;

std::uint8_t MaskOf(const Colours& colours) {
    std::uint8_t mask = 0;
    for (int k = 0; k < kTileColours; ++k) {
        if (colours[k]) mask |= static_cast<std::uint8_t>(1u << k);
    }
    return mask;
}

void FillLineCells(const BoardGrid& grid, LineCells& cells) {
    for (int p = 0; p < kGridCells; ++p) {
        const BoardCell& cell = grid.At(p);
        if (!cell.occupied) {
            cells[p] = {};
            continue;
        }
        cells[p] = {cell.number, MaskOf(PossibleColours(cell)), cell.isJoker, true};
    }
}

bool CheckLinesThrough(const LineCells& cells, int p, bool& has2Jokers) {
    const LineCell& t = cells[p];
    if (!IsTileNumber(t.number)) return false;
    // A joker stands for one tile: when its lines leave it no colour (as in a set that already
    // holds all four colours) it can stand for nothing.
    if (t.isJoker && t.colours == 0) return false;
    std::uint8_t currColors = t.colours;
    int rowCount = 0;
    int columnCount = 0;
    bool rowMetJokers = false;
    bool columnMetJokers = false;
    bool found = false;
    bool inRun = false;
    bool inSet = false;
    bool rising = false;

    for (int d = kRight; d <= kUp; ++d) {
        bool scan = true;
        if (d == kRight) {
            scan = !OnRightEdge(p);
        } else if (d == kLeft) {
            scan = !OnLeftEdge(p);  // found, inRun, inSet and rising carry over
        } else if (d == kDown) {
            currColors = t.colours;  // a set in the row may have added colours
            found = false;
            scan = !OnBottomEdge(p);
        } else {
            found = false;
            scan = !OnTopEdge(p);
        }
        const bool onRow = d == kLeft || d == kRight;
        int& count = onRow ? rowCount : columnCount;
        if (scan) {
            int expected = t.number;
            const int riseStep = kForward[d] ? 1 : -1;
            const int step = kSteps[d];
            const int reach = StepsToEdge(d, p);
            for (int i = 1, q = p + step; i <= reach && cells[q].occupied; ++i, q += step) {
                const LineCell& tile = cells[q];
                const std::uint8_t colours = tile.colours;
                if (t.isJoker && tile.isJoker) {
                    has2Jokers = true;
                    count = 0;
                    (onRow ? rowMetJokers : columnMetJokers) = true;
                    break;
                }
                const bool shareColour = (currColors & colours) != 0;
                if (!found) {
                    if (shareColour) {
                        if (tile.number == t.number + riseStep) {
                            rising = true;
                        } else if (tile.number == t.number - riseStep) {
                            rising = false;
                        } else {
                            return false;
                        }
                        expected = tile.number;
                        inRun = true;
                        inSet = false;
                    } else {
                        if (tile.number != expected) return false;
                        currColors |= colours;
                        inSet = true;
                        inRun = false;
                    }
                } else if (inRun) {
                    if (!shareColour) return false;
                    expected += rising ? riseStep : -riseStep;
                    if (tile.number != expected) return false;
                } else if (inSet) {
                    if (shareColour) return false;  // a colour repeats
                    if (tile.number != expected) return false;
                    currColors |= colours;
                }
                ++count;
                found = true;
            }
        }
        // The second direction of an axis closes it: a line of exactly two tiles is illegal.
        if (d == kLeft && rowCount == 1 && !rowMetJokers) return false;
        if (d == kUp && columnCount == 1 && !columnMetJokers) return false;
    }
    return rowCount >= 2 || columnCount >= 2;
}

}  // namespace

bool CheckTilesAround(const BoardGrid& grid, int p, bool& has2Jokers) {
    RequirePlace(p, "line check");
    LineCells cells;
    FillLineCells(grid, cells);
    return CheckLinesThrough(cells, p, has2Jokers);
}

BoardVerdict CheckAllTiles(const BoardGrid& grid) {
    BoardVerdict verdict;
    LineCells cells;
    FillLineCells(grid, cells);
    for (int p = 0; p < kGridCells; ++p) {
        const BoardCell& cell = grid.At(p);
        if (!cell.occupied) continue;
        bool failed = !IsTileNumber(cell.number);
        if (!failed) failed = !CheckLinesThrough(cells, p, verdict.has2Jokers);
        if (failed) verdict.errorTiles[verdict.errorCount++] = p;
        verdict.validated[verdict.validatedCount++] = p;
    }
    verdict.allOK = verdict.errorCount == 0;
    verdict.isOk = verdict.allOK && !verdict.has2Jokers;
    return verdict;
}

BoardVerdict JudgeBoard(BoardGrid& grid) {
    InferAllJokers(grid, true);
    return CheckAllTiles(grid);
}

bool JudgeBoardTiles(const std::vector<std::string>& boardTiles, BoardVerdict& verdict, std::string* error) {
    BoardGrid grid;
    if (!grid.FillFromTileStrings(boardTiles, error)) return false;
    verdict = JudgeBoard(grid);
    return true;
}

}  // namespace core
