/*
 * Finds every unbroken row or column line of two or more tiles, tests it with IsLegal and has
 * Classify name the broken rule for those that fail. Tiles that belong to no such line are
 * reported as Alone. Jokers are taken as wildcards straight from the cells, so the grid needs no
 * inference beforehand and is not changed. LineRuleKey then turns a rule into its text key.
 */
#include "core/BoardFaults.h"

#include <algorithm>
#include <array>

namespace core {
namespace {

// The flag also catches a joker whose number was already inferred; that number is ignored here.
bool IsJokerCell(const BoardCell& cell) { return cell.isJoker || cell.number == 0; }

// A run of one colour rising or falling by one, the jokers standing in where they lie. True
// when some direction fits every ordinary tile with numbers 1..13.
bool FitsRun(const std::vector<const BoardCell*>& line) {
    int first = -1;
    for (int i = 0; i < static_cast<int>(line.size()); ++i)
        if (!IsJokerCell(*line[i])) {
            first = i;
            break;
        }
    if (first < 0) return true;
    for (int step : {1, -1}) {
        // For joker, 5, 6 the first ordinary tile is at index 1, so rising gives start 5 - 1 = 4
        // and the line reads 4, 5, 6. For 12, 13, joker rising would need a 14 and falling wants
        // 11 in second place, so neither fits.
        const int start = line[first]->number - step * first;  // the number at the line's first place
        bool fits = true;
        for (int i = 0; i < static_cast<int>(line.size()) && fits; ++i) {
            const int n = start + step * i;
            if (n < 1 || n > 13) fits = false;
            else if (!IsJokerCell(*line[i]) && line[i]->number != n) fits = false;
        }
        if (fits) return true;
    }
    return false;
}

// Expects a line that IsLegal has refused. The order of the tests decides the answer: three red 7s
// share number and colour, and count as SetColour because the number is looked at first.
LineRule Classify(const std::vector<const BoardCell*>& line) {
    if (line.size() < 3) return LineRule::TooShort;
    int jokers = 0;
    std::vector<const BoardCell*> plain;
    for (const BoardCell* c : line) {
        if (IsJokerCell(*c)) ++jokers;
        else plain.push_back(c);
    }
    // Past this point at least two ordinary tiles remain, since the line has three or more places
    // and at most one joker; plain[0] below depends on it.
    if (jokers >= 2) return LineRule::TwoJokers;
    const bool oneNumber = std::all_of(plain.begin(), plain.end(), [&](const BoardCell* c) { return c->number == plain[0]->number; });
    const bool oneColour = std::all_of(plain.begin(), plain.end(), [&](const BoardCell* c) { return c->colour == plain[0]->colour; });
    if (oneNumber && plain.size() > 1) {
        std::array<int, kTileColours> seen{};
        for (const BoardCell* c : plain)
            if (c->colour >= 0 && c->colour < kTileColours) ++seen[c->colour];
        const bool twice = std::any_of(seen.begin(), seen.end(), [](int n) { return n > 1; });
        // The size includes the joker: four 7s of different colours and a joker make five, which
        // is too many.
        if (twice || line.size() > 4) return LineRule::SetColour;
        return LineRule::Joker;  // a set but for its joker
    }
    if (oneColour) {
        if (FitsRun(line)) return LineRule::Joker;  // the numbers fit: the joker does not
        // Without the joker's place the numbers may fit no run either way.
        std::vector<const BoardCell*> bare;
        for (const BoardCell* c : line)
            if (!IsJokerCell(*c)) bare.push_back(c);
        // Red 5, 6, joker, 7 fails as laid, but 5, 6, 7 fits once the joker is taken out, so the
        // joker is to blame. Red 4, joker, 7 fails both ways and is RunOrder.
        return jokers > 0 && FitsRun(bare) ? LineRule::Joker : LineRule::RunOrder;
    }
    return LineRule::Mixed;
}

bool IsLegal(const std::vector<const BoardCell*>& line) {
    if (line.size() < 3) return false;
    int jokers = 0;
    std::vector<const BoardCell*> plain;
    for (const BoardCell* c : line) {
        if (IsJokerCell(*c)) ++jokers;
        else plain.push_back(c);
    }
    if (jokers >= 2) return false;
    if (plain.empty()) return true;
    const bool oneNumber = std::all_of(plain.begin(), plain.end(), [&](const BoardCell* c) { return c->number == plain[0]->number; });
    if (oneNumber && line.size() <= 4) {
        std::array<int, kTileColours> seen{};
        bool twice = false;
        for (const BoardCell* c : plain)
            if (c->colour >= 0 && c->colour < kTileColours && ++seen[c->colour] > 1) twice = true;
        // A repeated colour falls through to the run test, which it cannot pass: equal numbers
        // never fit two places of a run.
        if (!twice) return true;
    }
    const bool oneColour = std::all_of(plain.begin(), plain.end(), [&](const BoardCell* c) { return c->colour == plain[0]->colour; });
    return oneColour && FitsRun(line);
}

}  // namespace

std::vector<LineFault> FindLineFaults(const BoardGrid& grid) {
    std::vector<LineFault> faults;
    // Shared by both directions and set for legal lines too, so a tile in a column only is not
    // Alone.
    std::array<bool, kGridCells> inLine{};
    // Rows (step 1) then columns (step kGridSide); each maximal unbroken line once, at its start.
    struct Direction {
        int step;
        bool (*startsHere)(const BoardGrid&, int);
    };
    // The edge is tested first, which keeps p - 1 and p - kGridSide from leaving the grid.
    const Direction directions[] = {
        {1, [](const BoardGrid& g, int p) { return p % kGridSide == 0 || g.IsEmpty(p - 1); }},
        {kGridSide, [](const BoardGrid& g, int p) { return p < kGridSide || g.IsEmpty(p - kGridSide); }},
    };
    std::vector<LineFault> found[2];
    for (int d = 0; d < 2; ++d) {
        const int step = directions[d].step;
        for (int p = 0; p < kGridCells; ++p) {
            if (grid.IsEmpty(p) || !directions[d].startsHere(grid, p)) continue;
            std::vector<int> places;
            for (int q = p; q < kGridCells && !grid.IsEmpty(q); q += step) {
                places.push_back(q);
                // Stops at the row's end: after place 14 comes 15, which is already the next row.
                // Columns end through the bound on q.
                if (step == 1 && (q + 1) % kGridSide == 0) break;
            }
            // A single tile is no line in this direction, though it may be part of one in the
            // other.
            if (places.size() < 2) continue;
            for (int q : places) inLine[q] = true;
            std::vector<const BoardCell*> line;
            for (int q : places) line.push_back(&grid.At(q));
            if (!IsLegal(line)) found[d].push_back({Classify(line), places});
        }
    }
    for (int p = 0; p < kGridCells; ++p)
        if (!grid.IsEmpty(p) && !inLine[p]) faults.push_back({LineRule::Alone, {p}});
    for (auto& list : found)
        for (auto& fault : list) faults.push_back(std::move(fault));
    // Stability matters: rows were added before columns, so a row and a column fault starting at
    // the same place keep that order. No fault has empty places, so front() is valid.
    std::stable_sort(faults.begin(), faults.end(),
                     [](const LineFault& a, const LineFault& b) { return a.places.front() < b.places.front(); });
    return faults;
}

const char* LineRuleKey(LineRule rule) {
    switch (rule) {
        case LineRule::TooShort: return "lay_too_short";
        case LineRule::Alone: return "lay_alone";
        case LineRule::SetColour: return "lay_set_colour";
        case LineRule::RunOrder: return "lay_run_order";
        case LineRule::Mixed: return "lay_mixed";
        case LineRule::Joker: return "lay_joker";
        case LineRule::TwoJokers: return "lay_two_jokers";
    }
    // Reached only by a value outside the enumerators.
    return "lay_mixed";
}

}  // namespace core
