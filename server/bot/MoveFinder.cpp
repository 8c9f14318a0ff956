#include "server/bot/MoveFinder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "core/BoardGrid.h"
#include "core/BoardJudge.h"

namespace server::bot {

bool ParseBotLevel(const std::string& text, BotLevel& level) {
    std::string lower;
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "easy") {
        level = BotLevel::Easy;
        return true;
    }
    if (lower == "hard") {
        level = BotLevel::Hard;
        return true;
    }
    return false;
}

const char* BotLevelName(BotLevel level) { return level == BotLevel::Easy ? "Easy" : "Hard"; }

namespace {

constexpr int kSide = core::kGridSide;
constexpr int kHorizontal = 0;
constexpr int kVertical = 1;

// The place k steps from p along an axis, or -1 off the board (a row never wraps).
int Along(int p, int axis, int k) {
    int row = p / kSide;
    int column = p % kSide;
    if (axis == kHorizontal) {
        column += k;
    } else {
        row += k;
    }
    if (row < 0 || row >= kSide || column < 0 || column >= kSide) return -1;
    return row * kSide + column;
}

bool FreeOrOff(const core::BoardGrid& grid, int p) { return p < 0 || grid.IsEmpty(p); }

// A tile the line needs at one place: a colour and a number (a joker may stand in).
struct Want {
    int colour = 0;
    int number = 0;
};

struct Placement {
    int place = -1;  // -1 until a free slot is found for a new line
    int rackIndex = 0;
};

// One line's worth of tiles: a board line grown at its ends, or a new line in free space.
struct SubMove {
    std::vector<Placement> tiles;
    int axis = kHorizontal;
    bool needsSlot = false;  // a new line: its places are chosen when it is laid
    int value = 0;           // rack value of its tiles, a joker 15
    int jokers = 0;
    int priority = 0;
};

// A line of the board as the judge has worked it out.
struct LineShape {
    bool isSet = false;
    int colour = 0;       // run: its colour
    int firstNumber = 0;  // run: the number at the first place; set: the number
    int step = 1;         // run: +1 or -1 from place to place along the axis
    int colourMask = 0;   // set: colours present
    int jokers = 0;
};

int ColourBit(int colour) { return 1 << colour; }

int ValueOf(const core::PlacedTile& tile) { return tile.IsJoker() ? core::kJokerValue : tile.number; }

struct State {
    core::BoardGrid raw;  // board and the tiles laid so far this turn, jokers not worked out
    std::vector<bool> used;
    std::vector<core::PlacedTile> laid;
    int laidValue = 0;
    int jokersLaid = 0;
    int rackLeft = 0;
};

class Search {
public:
    Search(const BotPosition& position, int& judged) : rack_(position.rack), judged_(judged) {
        start_.used.assign(rack_.size(), false);
        start_.rackLeft = static_cast<int>(rack_.size());
        for (const auto& tile : position.board) start_.raw.PlaceTile(tile.place, tile.colour, tile.number);
        for (const auto& tile : rack_) jokersOnRack_ += tile.IsJoker() ? 1 : 0;
    }

    const State& Start() const { return start_; }
    const std::vector<core::PlacedTile>& Rack() const { return rack_; }

    // Every line that could be laid from the unused rack tiles: board lines grown first, then
    // new lines. Only lays the judge accepts survive Apply.
    std::vector<SubMove> Generate(const State& state) const {
        std::vector<SubMove> moves;
        core::BoardGrid judged = state.raw;
        core::JudgeBoard(judged);
        ++judged_;
        GrowBoardLines(judged, state, moves);
        NewLines(state, moves);
        return moves;
    }

    // Lays the sub-move onto a copy of the state; std::nullopt when the judge refuses the
    // board or the turn would empty the rack with a joker laid in it.
    std::optional<State> Apply(const State& state, const SubMove& move) const {
        State next = state;
        std::vector<Placement> tiles = move.tiles;
        if (move.needsSlot && !FindSlot(state.raw, move.axis, static_cast<int>(tiles.size()), tiles)) return std::nullopt;
        int jokers = 0;
        for (const auto& t : tiles) {
            if (!next.raw.IsEmpty(t.place) || next.used[t.rackIndex]) return std::nullopt;
            const core::PlacedTile& tile = rack_[t.rackIndex];
            next.raw.PlaceTile(t.place, tile.colour, tile.number);
            next.used[t.rackIndex] = true;
            next.laid.push_back(core::PlacedTile{t.place, tile.IsJoker() ? core::kJokerColour : tile.colour, tile.number, tile.id});
            next.laidValue += ValueOf(tile);
            jokers += tile.IsJoker() ? 1 : 0;
        }
        next.jokersLaid += jokers;
        next.rackLeft -= static_cast<int>(tiles.size());
        if (next.rackLeft == 0 && next.jokersLaid > 0) return std::nullopt;
        core::BoardGrid judged = next.raw;
        ++judged_;
        if (!core::JudgeBoard(judged).isOk) return std::nullopt;
        return next;
    }

    // How a finished turn is valued by the strong player: the tiles laid, a joker counting
    // fully only when the rack is nearly out, and a joker left behind near the end (it can
    // never be laid in the finishing turn) as a loss.
    int HardScore(const State& state) const {
        int score = state.laidValue - state.jokersLaid * core::kJokerValue;
        const bool nearlyOut = state.rackLeft <= 3;
        score += state.jokersLaid * (nearlyOut ? core::kJokerValue : -5);
        const int jokersLeft = jokersOnRack_ - state.jokersLaid;
        if (state.rackLeft > 0 && state.rackLeft <= 3) score -= jokersLeft * core::kJokerValue;
        if (state.rackLeft > 0 && state.rackLeft == jokersLeft) score -= 2 * core::kJokerValue;
        if (state.rackLeft > 0 && state.rackLeft <= 4 && CanGoOutAlone(state)) score += kGoOutNext;
        return score;
    }

private:
    static constexpr int kGoOutNext = 20;

    // Whether the tiles left on the rack make lines of their own, so the next turn can go out
    // whatever the board holds.
    bool CanGoOutAlone(const State& state) const {
        BotPosition rest;
        for (std::size_t i = 0; i < rack_.size(); ++i)
            if (!state.used[i]) rest.rack.push_back(rack_[i]);
        Search search(rest, judged_);
        State out = search.Start();
        for (;;) {
            bool laid = false;
            for (const auto& move : search.Generate(out)) {
                if (auto next = search.Apply(out, move)) {
                    out = std::move(*next);
                    laid = true;
                    break;
                }
            }
            if (!laid) break;
        }
        return out.rackLeft == 0;
    }

    // Picks unused rack tiles for the wanted tiles, a joker (at most one per line, none when
    // the line has one) for a tile the rack lacks.
    bool Assign(const State& state, const std::vector<Want>& wants, bool lineHasJoker,
                std::vector<int>& picked) const {
        picked.clear();
        bool jokerUsed = lineHasJoker;
        for (const Want& want : wants) {
            int found = -1;
            for (int i = 0; i < static_cast<int>(rack_.size()); ++i) {
                if (state.used[i] || std::find(picked.begin(), picked.end(), i) != picked.end()) continue;
                const auto& tile = rack_[i];
                if (!tile.IsJoker() && tile.colour == want.colour && tile.number == want.number) {
                    found = i;
                    break;
                }
            }
            if (found < 0 && !jokerUsed) {
                for (int i = 0; i < static_cast<int>(rack_.size()); ++i) {
                    if (state.used[i] || !rack_[i].IsJoker()) continue;
                    if (std::find(picked.begin(), picked.end(), i) != picked.end()) continue;
                    found = i;
                    jokerUsed = true;
                    break;
                }
            }
            if (found < 0) return false;
            picked.push_back(found);
        }
        return true;
    }

    SubMove MakeMove(const std::vector<int>& picked, const std::vector<int>& places, int axis, bool needsSlot) const {
        SubMove move;
        move.axis = axis;
        move.needsSlot = needsSlot;
        for (std::size_t i = 0; i < picked.size(); ++i) {
            move.tiles.push_back(Placement{needsSlot ? -1 : places[i], picked[i]});
            const auto& tile = rack_[picked[i]];
            move.value += ValueOf(tile);
            move.jokers += tile.IsJoker() ? 1 : 0;
        }
        move.priority = move.value - move.jokers * (core::kJokerValue + 5);
        return move;
    }

    static std::optional<LineShape> ShapeOf(const core::BoardGrid& judged, const std::vector<int>& places) {
        LineShape shape;
        std::vector<int> plain;  // indices of the tiles that are not jokers
        for (int i = 0; i < static_cast<int>(places.size()); ++i) {
            const auto& cell = judged.At(places[i]);
            if (cell.isJoker) {
                ++shape.jokers;
            } else {
                shape.colourMask |= ColourBit(cell.colour);
                plain.push_back(i);
            }
        }
        if (plain.size() < 2) return std::nullopt;
        const auto& first = judged.At(places[plain[0]]);
        const auto& second = judged.At(places[plain[1]]);
        const int gap = plain[1] - plain[0];
        if (second.number == first.number) {
            shape.isSet = true;
            shape.firstNumber = first.number;
            return shape;
        }
        if (second.colour != first.colour) return std::nullopt;
        if (second.number - first.number == gap) {
            shape.step = 1;
        } else if (first.number - second.number == gap) {
            shape.step = -1;
        } else {
            return std::nullopt;
        }
        shape.colour = first.colour;
        shape.firstNumber = first.number - shape.step * plain[0];
        return shape;
    }

    // Every maximal line of the board grown at its ends, and every tile that stands alone
    // across its line grown into a new line through it.
    void GrowBoardLines(const core::BoardGrid& judged, const State& state, std::vector<SubMove>& moves) const {
        for (int axis = kHorizontal; axis <= kVertical; ++axis) {
            for (int p = 0; p < core::kGridCells; ++p) {
                if (judged.IsEmpty(p)) continue;
                const int before = Along(p, axis, -1);
                if (before >= 0 && !judged.IsEmpty(before)) continue;  // not the start of a line
                std::vector<int> places;
                for (int q = p; q >= 0 && !judged.IsEmpty(q); q = Along(q, axis, 1)) places.push_back(q);
                if (places.size() == 2) continue;
                if (places.size() == 1) {
                    const auto& cell = judged.At(p);
                    if (cell.isJoker) continue;
                    for (int step : {1, -1}) {
                        LineShape run{false, cell.colour, cell.number, step, 0, 0};
                        GrowRun(judged, state, places, axis, run, moves);
                    }
                    LineShape set{true, 0, cell.number, 1, ColourBit(cell.colour), 0};
                    GrowSet(judged, state, places, axis, set, moves);
                    continue;
                }
                auto shape = ShapeOf(judged, places);
                if (!shape) continue;
                if (shape->isSet) {
                    GrowSet(judged, state, places, axis, *shape, moves);
                } else {
                    GrowRun(judged, state, places, axis, *shape, moves);
                }
            }
        }
    }

    // The empty places before and after a line that a growth may use, the place beyond each
    // growth staying empty so the line does not run into another.
    static int Room(const core::BoardGrid& grid, int from, int axis, int direction) {
        int room = 0;
        for (int q = Along(from, axis, direction); q >= 0 && grid.IsEmpty(q); q = Along(q, axis, direction)) ++room;
        return room;
    }

    void GrowRun(const core::BoardGrid& judged, const State& state, const std::vector<int>& places, int axis,
                 const LineShape& run, std::vector<SubMove>& moves) const {
        const int length = static_cast<int>(places.size());
        const int lastNumber = run.firstNumber + run.step * (length - 1);
        // Numbers left beyond each end, and the places free there.
        const int numbersBefore = run.step > 0 ? run.firstNumber - 1 : core::kMaxNumber - run.firstNumber;
        const int numbersAfter = run.step > 0 ? core::kMaxNumber - lastNumber : lastNumber - 1;
        const int maxBefore = std::min(numbersBefore, Room(judged, places.front(), axis, -1));
        const int maxAfter = std::min(numbersAfter, Room(judged, places.back(), axis, 1));
        std::vector<Want> wants;
        std::vector<int> targets, picked;
        for (int a = 0; a <= maxBefore; ++a) {
            for (int b = 0; b <= maxAfter; ++b) {
                if (a + b == 0 || length + a + b < 3) continue;
                if (!FreeOrOff(judged, Along(places.front(), axis, -a - 1))) continue;
                if (!FreeOrOff(judged, Along(places.back(), axis, b + 1))) continue;
                wants.clear();
                targets.clear();
                for (int k = 1; k <= a; ++k) {
                    wants.push_back(Want{run.colour, run.firstNumber - run.step * k});
                    targets.push_back(Along(places.front(), axis, -k));
                }
                for (int k = 1; k <= b; ++k) {
                    wants.push_back(Want{run.colour, lastNumber + run.step * k});
                    targets.push_back(Along(places.back(), axis, k));
                }
                if (!Assign(state, wants, run.jokers > 0, picked)) continue;
                moves.push_back(MakeMove(picked, targets, axis, false));
            }
        }
    }

    void GrowSet(const core::BoardGrid& judged, const State& state, const std::vector<int>& places, int axis,
                 const LineShape& set, std::vector<SubMove>& moves) const {
        const int length = static_cast<int>(places.size());
        const int room = core::kTileColours - length;
        if (room <= 0) return;
        std::vector<int> missing;
        for (int c = 0; c < core::kTileColours; ++c)
            if (!(set.colourMask & ColourBit(c))) missing.push_back(c);
        const int spaceBefore = Room(judged, places.front(), axis, -1);
        const int spaceAfter = Room(judged, places.back(), axis, 1);
        std::vector<Want> wants;
        std::vector<int> targets, picked;
        const int subsets = 1 << missing.size();
        for (int mask = 1; mask < subsets; ++mask) {
            std::vector<int> colours;
            for (std::size_t i = 0; i < missing.size(); ++i)
                if (mask & (1 << i)) colours.push_back(missing[i]);
            const int count = static_cast<int>(colours.size());
            if (count > room || length + count < 3) continue;
            for (int a = 0; a <= count; ++a) {
                const int b = count - a;
                if (a > spaceBefore || b > spaceAfter) continue;
                if (!FreeOrOff(judged, Along(places.front(), axis, -a - 1))) continue;
                if (!FreeOrOff(judged, Along(places.back(), axis, b + 1))) continue;
                wants.clear();
                targets.clear();
                for (int k = 0; k < count; ++k) {
                    wants.push_back(Want{colours[k], set.firstNumber});
                    targets.push_back(k < a ? Along(places.front(), axis, -(a - k)) : Along(places.back(), axis, k - a + 1));
                }
                if (!Assign(state, wants, set.jokers > 0, picked)) continue;
                moves.push_back(MakeMove(picked, targets, axis, false));
            }
        }
    }

    // Runs (a joker may fill one missing number, also at an end) and sets of three or four
    // from the unused rack tiles alone, to be laid in free space.
    void NewLines(const State& state, std::vector<SubMove>& moves) const {
        std::vector<Want> wants;
        std::vector<int> picked;
        const std::vector<int> noPlaces;
        for (int colour = 0; colour < core::kTileColours; ++colour) {
            for (int first = 1; first <= core::kMaxNumber - 2; ++first) {
                wants.clear();
                for (int last = first; last <= core::kMaxNumber; ++last) {
                    wants.push_back(Want{colour, last});
                    if (last - first < 2) continue;
                    if (!Assign(state, wants, false, picked)) break;
                    moves.push_back(MakeMove(picked, noPlaces, (first + last) % 2, true));
                }
            }
        }
        for (int number = 1; number <= core::kMaxNumber; ++number) {
            for (int mask = 0; mask < (1 << core::kTileColours); ++mask) {
                wants.clear();
                for (int c = 0; c < core::kTileColours; ++c)
                    if (mask & ColourBit(c)) wants.push_back(Want{c, number});
                if (wants.size() < 3) continue;
                if (!Assign(state, wants, false, picked)) continue;
                moves.push_back(MakeMove(picked, noPlaces, number % 2, true));
            }
        }
    }

    // A run of empty places for a new line with nothing around it, nearest the centre first,
    // so the new line touches no other.
    static bool FindSlot(const core::BoardGrid& grid, int preferredAxis, int length, std::vector<Placement>& tiles) {
        static const std::array<int, core::kGridCells> order = [] {
            std::array<int, core::kGridCells> cells{};
            for (int p = 0; p < core::kGridCells; ++p) cells[p] = p;
            auto distance = [](int p) {
                const int dr = p / kSide - kSide / 2;
                const int dc = p % kSide - kSide / 2;
                return dr * dr + dc * dc;
            };
            std::stable_sort(cells.begin(), cells.end(), [&](int a, int b) { return distance(a) < distance(b); });
            return cells;
        }();
        for (int turn = 0; turn < 2; ++turn) {
            const int axis = turn == 0 ? preferredAxis : 1 - preferredAxis;
            const int across = 1 - axis;
            for (int centre : order) {
                const int start = Along(centre, axis, -(length / 2));
                if (start < 0 || Along(start, axis, length - 1) < 0) continue;
                bool fits = FreeOrOff(grid, Along(start, axis, -1)) && FreeOrOff(grid, Along(start, axis, length));
                for (int k = 0; fits && k < length; ++k) {
                    const int q = Along(start, axis, k);
                    fits = grid.IsEmpty(q) && FreeOrOff(grid, Along(q, across, -1)) && FreeOrOff(grid, Along(q, across, 1));
                }
                if (!fits) continue;
                for (int k = 0; k < length; ++k) tiles[k].place = Along(start, axis, k);
                return true;
            }
        }
        return false;
    }

    std::vector<core::PlacedTile> rack_;
    State start_;
    int jokersOnRack_ = 0;
    int& judged_;
};

// The lay of the greedy continuation: the sub-move of highest priority the judge accepts,
// again and again, until nothing worth laying is left.
constexpr int kAttemptsPerStep = 48;
constexpr int kEndgameBag = 20;  // bag counts at which the race for the last lay begins

State Greedy(const Search& search, State state) {
    for (;;) {
        auto moves = search.Generate(state);
        std::stable_sort(moves.begin(), moves.end(),
                         [](const SubMove& a, const SubMove& b) { return a.priority > b.priority; });
        bool laid = false;
        int attempts = 0;
        for (const auto& move : moves) {
            if (move.priority <= 0 || ++attempts > kAttemptsPerStep) break;  // a joker for nothing
            if (auto next = search.Apply(state, move)) {
                state = std::move(*next);
                laid = true;
                break;
            }
        }
        if (!laid) return state;
    }
}

// A rack tile that helps no line of the rack: no tile of its colour within two numbers of
// it and no other tile of its number.
std::vector<core::PlacedTile> PoorTiles(const std::vector<core::PlacedTile>& rack) {
    std::vector<core::PlacedTile> poor;
    for (const auto& tile : rack) {
        if (tile.IsJoker()) continue;
        bool helps = false;
        for (const auto& other : rack) {
            if (&other == &tile || other.IsJoker()) continue;
            if (other.number == tile.number && other.colour != tile.colour) helps = true;
            if (other.colour == tile.colour && other.number != tile.number && std::abs(other.number - tile.number) <= 2)
                helps = true;
        }
        if (!helps) poor.push_back(tile);
    }
    // The high ones first: they weigh most on the rack when the opponent goes out.
    std::stable_sort(poor.begin(), poor.end(), [](const auto& a, const auto& b) { return a.number > b.number; });
    return poor;
}

}  // namespace

MoveFinder::MoveFinder(BotLevel level, std::uint64_t seed) : level_(level), random_(seed) {}

BotTurn MoveFinder::FindTurn(const BotPosition& position) {
    judged_ = 0;
    Search search(position, judged_);
    const State& start = search.Start();
    std::optional<State> best;
    const bool canDraw = position.bagCount > 0 && static_cast<int>(position.rack.size()) < core::kRackPlaces;

    if (level_ == BotLevel::Easy) {
        for (const auto& move : search.Generate(start)) {
            if (auto next = search.Apply(start, move)) {
                best = std::move(next);
                break;
            }
        }
    } else {
        // Look ahead from the most promising first lines (and the best ones spending a
        // joker), each continued greedily; keep the turn the strong player values most.
        auto moves = search.Generate(start);
        std::stable_sort(moves.begin(), moves.end(),
                         [](const SubMove& a, const SubMove& b) { return a.priority > b.priority; });
        constexpr int kFirstLines = 6;
        constexpr int kJokerLines = 8;
        int firsts = 0, jokerFirsts = 0, attempts = 0;
        int bestScore = 0;
        for (const auto& move : moves) {
            const bool jokerLine = move.jokers > 0;
            if (jokerLine ? jokerFirsts >= kJokerLines : firsts >= kFirstLines) continue;
            if (++attempts > 4 * kAttemptsPerStep) break;
            auto next = search.Apply(start, move);
            if (!next) continue;
            (jokerLine ? jokerFirsts : firsts)++;
            State done = Greedy(search, std::move(*next));
            const int score = search.HardScore(done);
            if (!best || score > bestScore) {
                bestScore = score;
                best = std::move(done);
            }
            if (firsts >= kFirstLines && jokerFirsts >= kJokerLines) break;
        }
        // A joker spent early for a few points is worse than drawing: keep it.
        if (best && bestScore <= 0 && canDraw && static_cast<int>(position.rack.size()) > 4) best.reset();
        // Near the bag's end the race is for the last lay: once the bag is empty each turn
        // must lay something, and the player who has none left has to give up. A pass takes
        // one tile from the bag and a lay none, so with an odd count the strong player draws
        // and keeps its lays for later; with an even one it lays as little as it can.
        const bool endgame = !canDraw || position.bagCount <= kEndgameBag;
        if (best && endgame && best->rackLeft > 0) {
            if (canDraw && position.bagCount % 2 == 1) {
                best.reset();
            } else {
                std::optional<State> least;
                for (const auto& move : moves) {
                    if (least && move.tiles.size() >= least->laid.size()) continue;
                    if (auto next = search.Apply(start, move)) least = std::move(next);
                }
                if (least) best = std::move(least);
            }
        }
    }

    BotTurn turn;
    if (best && level_ == BotLevel::Easy && canDraw && std::uniform_int_distribution<int>(0, 2)(random_) == 0) {
        best.reset();  // the weak player often draws although it could lay
    }
    if (best) {
        // The judge saw each step; the whole lay is judged once more as the service will.
        core::BoardGrid grid = best->raw;
        ++judged_;
        if (core::JudgeBoard(grid).isOk) {
            turn.kind = TurnKind::Lay;
            turn.laid = best->laid;
            turn.points = best->laidValue;
            return turn;
        }
    }
    if (!canDraw) return turn;
    if (level_ == BotLevel::Hard) {
        auto poor = PoorTiles(position.rack);
        const int room = std::min({static_cast<int>(poor.size()), kMaxSwaps - position.swaps, position.bagCount - 1, 4});
        if (poor.size() >= 3 && room >= 1) {
            turn.kind = TurnKind::Exchange;
            turn.given.assign(poor.begin(), poor.begin() + room);
            return turn;
        }
    }
    turn.kind = TurnKind::Pass;
    return turn;
}

}  // namespace server::bot
