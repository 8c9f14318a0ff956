/*
 * Checks the bot's move search by carrying each turn it finds all the way through the rules. A
 * position is built from tile lists, becomes a match, and reaches the finder only as the view of
 * the player to move. PlayOnce then submits the turn as JSON to the verifier and hands back the
 * turn, the verifier's error and the resulting match. Tables of small positions pin down what is
 * laid and when the bot draws, exchanges or has no turn at all. The last test feeds each resulting
 * match into the next turn, so that the two levels play whole games against each other.
 */
#include "server/bot/MoveFinder.h"

#include <algorithm>
#include <map>
#include <random>

#include <gtest/gtest.h>

#include "server/bot/BotTurnRecord.h"
#include "server/match/Dealer.h"
#include "server/match/MatchView.h"
#include "server/match/RulesBoardJudge.h"
#include "server/match/TurnVerifier.h"

namespace server::bot {
namespace {

using match::Match;

constexpr int R = core::kRed, B = core::kBlue, Y = core::kYellow, G = core::kGreen, J = core::kJokerColour;
const std::string kNow = "20260102090000";

int P(int row, int column) { return core::BoardPlace(row, column); }

// Tiles written as (colour, number); ids are handed out in order from 1.
struct TileSpec {
    int colour;
    int number;
};

// Built by chained calls that append, so Rack may be called twice and the calls may come in
// another order. Board, rack and bag take their ids from the one counter nextId, which keeps every
// id in a position unique.
class Position {
public:
    // Axis 0 lays the tiles to the right of (row, column), any other value lays them downwards.
    // Board(4, 3, 1, {{B, 9}, {B, 8}, {B, 7}}) fills (4,3), (5,3) and (6,3). Overlaps and the
    // board's edge are not checked here, so the caller picks free places.
    Position& Board(int row, int column, int axis, std::initializer_list<TileSpec> tiles) {
        int k = 0;
        for (const auto& t : tiles) {
            const int place = axis == 0 ? P(row, column + k) : P(row + k, column);
            board.push_back(core::FormatPlacedTile(core::PlacedTile{place, t.colour, t.number, nextId++}));
            ++k;
        }
        return *this;
    }
    Position& Rack(std::initializer_list<TileSpec> tiles) {
        for (const auto& t : tiles) {
            // The current size is the next free rack place: after six tiles a second call goes on
            // at places 6 and 7.
            rack.push_back(core::FormatPlacedTile(core::PlacedTile{static_cast<int>(rack.size()), t.colour, t.number, nextId++}));
        }
        return *this;
    }
    Position& Bag(int count) {
        // Numbers go round 1 to 13, so the fourteenth tile is a green 1 again. The tests vary only
        // how many tiles the bag holds, not which ones.
        for (int i = 0; i < count; ++i) bag.push_back(core::FormatBagTile(core::Tile{G, 1 + i % 13, nextId++}));
        return *this;
    }

    // A match in which the computer player "bot" is to move.
    Match ToMatch() const {
        // Each call parses the texts into a fresh match, so a test may change the result or play
        // it repeatedly without touching the position.
        Match m;
        m.id = "m1";
        m.owner = "human";
        m.gameState = "accepted";
        m.nextPlayer = "bot";
        m.nextTurn = "20260101120000";
        m.lastMove = "1";
        m.saveId = nextId;
        m.board = core::ParsePlacedTiles(board, core::PlaceKind::Board);
        m.bag = core::ParseBagTiles(bag);
        m.players[0].id = "bot";
        m.players[0].rack = core::ParsePlacedTiles(rack, core::PlaceKind::Rack);
        m.players[1].id = "human";
        // Id 999 lies far above the ids handed out by the counter, even for the 169 tiles of the
        // full board, so it cannot clash with them.
        m.players[1].rack = {core::PlacedTile{0, Y, 13, 999}};
        return m;
    }

    std::vector<std::string> board, rack, bag;
    int nextId = 1;
};

// When the finder has no turn, nothing is verified: error is empty and after is a default match.
// An empty error therefore means "accepted" only if the kind is not None.
struct Played {
    BotTurn turn;
    std::optional<match::TurnError> error;
    Match after;
};

// The finder's turn, submitted as the bot's client would and judged by the service's verifier;
// a draw is revealed first, as the service reveals it.
Played PlayOnce(const Match& m, BotLevel level, std::uint64_t seed = 1) {
    const std::string who = m.nextPlayer;
    MoveFinder finder(level, seed);
    Played played;
    played.turn = finder.FindTurn(PositionFromGame(match::GameFor(m, who)));
    if (played.turn.kind == TurnKind::None) return played;
    Match revealed = m;
    // One tile more is revealed than is given back: a pass gives none and reveals 1, an exchange
    // of two reveals 3. This must be set before the view is built, because the submission takes
    // its drawn tiles from the view's bag. The verifier gets the same revealed copy, not the match
    // passed in.
    if (played.turn.kind != TurnKind::Lay) revealed.revealed = static_cast<int>(played.turn.given.size() + 1);
    const core::Game view = match::GameFor(revealed, who);
    const core::Game submitted = SubmissionFor(view, played.turn, core::ParseBagTiles(*view.bagTiles));
    match::TurnVerifier verifier(match::RulesBoardJudge());
    auto result = verifier.Verify(revealed, who, core::ToJson(submitted), kNow);
    played.error = result.error;
    played.after = result.match;
    return played;
}

// Sorted because std::includes below needs ordered ranges and the expected places are listed in
// ascending order.
std::vector<int> LaidPlaces(const BotTurn& turn) {
    std::vector<int> places;
    for (const auto& t : turn.laid) places.push_back(t.place);
    std::sort(places.begin(), places.end());
    return places;
}

// Jokers are counted under the joker colour whatever colour the laid tile carries, so {J, 0}
// matches them. The multiset keeps equal tiles apart and is ordered, as std::includes requires.
std::multiset<std::pair<int, int>> LaidFaces(const BotTurn& turn) {
    std::multiset<std::pair<int, int>> faces;
    for (const auto& t : turn.laid) faces.insert({t.IsJoker() ? J : t.colour, t.number});
    return faces;
}

const char* KindName(TurnKind kind) {
    switch (kind) {
        case TurnKind::Lay: return "lay";
        case TurnKind::Pass: return "pass";
        case TurnKind::Exchange: return "exchange";
        default: return "none";
    }
}

struct LayCase {
    const char* name;
    Position position;
    std::multiset<std::pair<int, int>> laid;  // the tiles expected on the board, as (colour, number)
    // Left empty when the same line could lie in several places, as on an empty board; the places
    // are then not compared.
    std::vector<int> places;                  // their places, when they are fixed by the board
};

std::vector<LayCase> LayCases() {
    std::vector<LayCase> cases;
    // Besides the tiles to be laid, each rack below holds one or two that join no line, so the
    // expected lay never empties the rack.
    cases.push_back({"a run from the rack on an empty board",
                     Position().Rack({{R, 4}, {R, 5}, {R, 6}, {B, 11}, {Y, 2}}).Bag(40),
                     {{R, 4}, {R, 5}, {R, 6}}, {}});
    cases.push_back({"a set from the rack on an empty board",
                     Position().Rack({{R, 9}, {B, 9}, {G, 9}, {B, 1}, {Y, 5}}).Bag(40),
                     {{R, 9}, {B, 9}, {G, 9}}, {}});
    cases.push_back({"a joker completes a run", Position().Rack({{B, 7}, {B, 8}, {J, 0}, {Y, 1}}).Bag(40),
                     {{B, 7}, {B, 8}, {J, 0}}, {}});
    cases.push_back({"a joker completes a set", Position().Rack({{R, 12}, {G, 12}, {J, 0}, {B, 3}}).Bag(40),
                     {{R, 12}, {G, 12}, {J, 0}}, {}});
    cases.push_back({"a board run grown on its left",
                     Position().Board(7, 5, 0, {{R, 5}, {R, 6}, {R, 7}}).Rack({{R, 4}, {B, 11}, {Y, 2}}).Bag(40),
                     {{R, 4}}, {P(7, 4)}});
    cases.push_back({"a board run grown on its right",
                     Position().Board(7, 5, 0, {{R, 5}, {R, 6}, {R, 7}}).Rack({{R, 8}, {B, 11}, {Y, 2}}).Bag(40),
                     {{R, 8}}, {P(7, 8)}});
    // The column falls from 9 at row 4 to 7 at row 6, so blue 10 belongs above it at row 3 and
    // blue 6 below it at row 7. One turn must extend both ends.
    cases.push_back({"a falling board column grown above and below",
                     Position().Board(4, 3, 1, {{B, 9}, {B, 8}, {B, 7}}).Rack({{B, 10}, {B, 6}, {Y, 2}}).Bag(40),
                     {{B, 10}, {B, 6}}, {P(3, 3), P(7, 3)}});
    cases.push_back({"a board set grown by a missing colour",
                     Position().Board(2, 2, 0, {{R, 3}, {B, 3}, {Y, 3}}).Rack({{G, 3}, {R, 11}, {Y, 7}}).Bag(40),
                     {{G, 3}}, {}});
    // The joker at column 7 stands for yellow 7, which makes column 8 the only place for yellow 8.
    cases.push_back({"a board joker's run grown past the joker",
                     Position().Board(7, 5, 0, {{Y, 5}, {Y, 6}, {J, 0}}).Rack({{Y, 8}, {B, 12}, {R, 1}}).Bag(40),
                     {{Y, 8}}, {P(7, 8)}});
    // The sixes cross the run through red 6 at (7,6). They may stand above it, below it or on both
    // sides, so no places are given.
    cases.push_back({"a new line across a board tile",
                     Position().Board(7, 5, 0, {{R, 5}, {R, 6}, {R, 7}}).Rack({{B, 6}, {G, 6}, {Y, 1}}).Bag(40),
                     {{B, 6}, {G, 6}}, {}});
    return cases;
}

TEST(MoveFinder, FindsTheLayOfEachKindAndTheVerifierAcceptsIt) {
    for (BotLevel level : {BotLevel::Easy, BotLevel::Hard}) {
        for (const auto& c : LayCases()) {
            SCOPED_TRACE(std::string(c.name) + " (" + BotLevelName(level) + ")");
            // Easy passes now and then on purpose; some seed lays.
            Played played;
            // Tries seeds 1 to 19 and keeps the first turn that lays. If none does, the last turn
            // stays in played and the assertion below names its kind.
            for (std::uint64_t seed = 1; seed < 20; ++seed) {
                played = PlayOnce(c.position.ToMatch(), level, seed);
                if (played.turn.kind == TurnKind::Lay) break;
            }
            ASSERT_EQ(played.turn.kind, TurnKind::Lay) << KindName(played.turn.kind);
            // The streamed message is evaluated only when the check fails, so the error is read
            // only when there is one.
            EXPECT_FALSE(played.error) << played.error->code << ": " << played.error->message;
            const auto faces = LaidFaces(played.turn);
            const auto places = LaidPlaces(played.turn);
            if (level == BotLevel::Hard) {
                EXPECT_EQ(faces, c.laid);
                if (!c.places.empty()) {
                    EXPECT_EQ(places, c.places);
                }
            } else {
                // The weak player lays the first line it finds, which may be part of the best.
                EXPECT_TRUE(std::includes(c.laid.begin(), c.laid.end(), faces.begin(), faces.end()));
                if (!c.places.empty()) {
                    EXPECT_TRUE(std::includes(c.places.begin(), c.places.end(), places.begin(), places.end()));
                }
            }
        }
    }
}

TEST(MoveFinder, HardLaysMostPointsAndKeepsItsJokerWhileTheRackIsLong) {
    // Every line is laid; the joker could only lengthen one of them by itself, and with five
    // tiles left it is kept for the finish.
    Position position;
    // Fifteen tiles: red 10 to 13, three twos and yellow 5 to 7 make ten, which leaves the joker,
    // blue 9, red 1, green 8 and red 4.
    position
        .Rack({{R, 10}, {R, 11}, {R, 12}, {R, 13}, {B, 2}, {G, 2}, {Y, 2}, {J, 0}, {Y, 5}, {Y, 6}, {Y, 7}, {B, 9},
               {R, 1}, {G, 8}, {R, 4}})
        .Bag(40);
    Played played = PlayOnce(position.ToMatch(), BotLevel::Hard);
    ASSERT_EQ(played.turn.kind, TurnKind::Lay);
    EXPECT_FALSE(played.error) << played.error->message;
    auto faces = LaidFaces(played.turn);
    EXPECT_EQ(faces.count({J, 0}), 0u);
    for (auto tile : std::vector<std::pair<int, int>>{{R, 10}, {R, 13}, {B, 2}, {Y, 2}, {G, 2}, {Y, 5}, {Y, 7}})
        EXPECT_EQ(faces.count(tile), 1u) << tile.first << "," << tile.second;
    // Points are the sum of the laid numbers: 46 for the reds, 6 for the twos and 18 for the
    // yellows, 70 in all.
    EXPECT_EQ(played.turn.points, 10 + 11 + 12 + 13 + 6 + 18);
}

TEST(MoveFinder, HardSpendsItsJokerBeforeItWouldBeStuck) {
    // Laying the nines alone would leave red 4, red 5 and the joker: they can never all go
    // in the last turn. Spending the joker now leaves the nines for the finish.
    Position position;
    // On numbers alone the nines would win, 27 against 9 for the two reds, so this rack tells a
    // player that looks ahead from one that only counts points.
    position.Rack({{R, 4}, {R, 5}, {J, 0}, {B, 9}, {Y, 9}, {G, 9}}).Bag(40);
    Played played = PlayOnce(position.ToMatch(), BotLevel::Hard);
    ASSERT_EQ(played.turn.kind, TurnKind::Lay);
    EXPECT_FALSE(played.error) << played.error->message;
    EXPECT_EQ(LaidFaces(played.turn).count({J, 0}), 1u);
    // Three of the six tiles were laid, and a lay draws nothing from the bag.
    EXPECT_EQ(played.after.players[0].rack.size(), 3u);
}

TEST(MoveFinder, HardRacesForTheLastLayNearTheBagsEnd) {
    struct Case {
        const char* name;
        bool junk;  // two tiles that fit nowhere, so the rack cannot go out
        int bag;
        TurnKind kind;
        std::size_t laid;
    };
    // The bag sizes 41 and 7 are both odd yet expect different turns, so the parity of the bag
    // counts only near its end. The last row repeats the bag of 7 without the two extra tiles: now
    // laying all six empties the rack, and the bot must do that instead of drawing.
    const Case cases[] = {
        {"a full bag: both lines", true, 41, TurnKind::Lay, 6},
        {"an odd count near the end: draws and keeps its lines", true, 7, TurnKind::Pass, 0},
        {"an even count near the end: one line", true, 8, TurnKind::Lay, 3},
        {"an empty bag: one line", true, 0, TurnKind::Lay, 3},
        {"going out beats the race", false, 7, TurnKind::Lay, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Position position;
        position.Rack({{R, 4}, {R, 5}, {R, 6}, {B, 9}, {Y, 9}, {G, 9}});
        if (c.junk) position.Rack({{Y, 1}, {B, 13}});
        position.Bag(c.bag);
        Played played = PlayOnce(position.ToMatch(), BotLevel::Hard);
        EXPECT_EQ(played.turn.kind, c.kind) << KindName(played.turn.kind);
        EXPECT_EQ(played.turn.laid.size(), c.laid);
        EXPECT_FALSE(played.error) << played.error->code << ": " << played.error->message;
    }
}

struct NoLayCase {
    const char* name;
    Position position;
    BotLevel level;
    TurnKind expected;
    // Exchanges the bot has already used. Position knows nothing of them, so the test copies the
    // number into the match.
    int swaps = 0;
};

// The densest legal board: three blocks of four rows holding 1..13 in the four colours and a
// green run 1..13 down the last column. No place is left where a tile could go.
Position FullBoard() {
    Position position;
    // Blocks start at rows 0, 5 and 10, leaving rows 4, 9 and 14 empty between and below them.
    // Within a block each row is a run and each column a set of four colours, so neither can grow.
    // With the last column this comes to 3 * 52 + 13 = 169 tiles, more than a match's set holds.
    for (int block = 0; block < 3; ++block)
        for (int colour = 0; colour < 4; ++colour)
            position.Board(block * 5 + colour, 0, 0,
                           {{colour, 1}, {colour, 2}, {colour, 3}, {colour, 4}, {colour, 5}, {colour, 6}, {colour, 7},
                            {colour, 8}, {colour, 9}, {colour, 10}, {colour, 11}, {colour, 12}, {colour, 13}});
    position.Board(0, 14, 1,
                   {{G, 1}, {G, 2}, {G, 3}, {G, 4}, {G, 5}, {G, 6}, {G, 7}, {G, 8}, {G, 9}, {G, 10}, {G, 11}, {G, 12}, {G, 13}});
    return position;
}

TEST(MoveFinder, DrawsOrExchangesWhenNothingCanBeLaid) {
    // The first three cases share one rack: the weak level draws, the strong one exchanges, and
    // the strong one with 13 exchanges used can only draw. On the full board the rack holds a set
    // and a run but finds no room. Red 4, red 5 and the joker would make a run, yet that would end
    // the match with the joker in the last lay, so a pass is expected.
    std::vector<NoLayCase> cases = {
        {"nothing on the rack fits (easy)", Position().Rack({{R, 1}, {B, 5}, {Y, 9}, {G, 13}}).Bag(5), BotLevel::Easy,
         TurnKind::Pass},
        {"a poor rack is exchanged (hard)", Position().Rack({{R, 1}, {B, 5}, {Y, 9}, {G, 13}}).Bag(5), BotLevel::Hard,
         TurnKind::Exchange},
        {"no exchanges left (hard)", Position().Rack({{R, 1}, {B, 5}, {Y, 9}, {G, 13}}).Bag(5), BotLevel::Hard,
         TurnKind::Pass, 13},
        {"a full board", FullBoard().Rack({{R, 7}, {B, 7}, {Y, 7}, {G, 1}, {G, 2}, {G, 3}}).Bag(3), BotLevel::Hard,
         TurnKind::Pass},
        {"a rack that would go out with its joker", Position().Rack({{R, 4}, {R, 5}, {J, 0}}).Bag(3), BotLevel::Hard,
         TurnKind::Pass},
        {"an empty bag leaves no turn", Position().Rack({{R, 1}, {B, 5}}), BotLevel::Hard, TurnKind::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Match m = c.position.ToMatch();
        m.players[0].swaps = c.swaps;
        Played played = PlayOnce(m, c.level);
        EXPECT_EQ(played.turn.kind, c.expected) << KindName(played.turn.kind);
        EXPECT_FALSE(played.error) << played.error->code << ": " << played.error->message;
    }
}

TEST(MoveFinder, AnExchangeGivesBackNoMoreThanTheBagAndTheMatchAllow) {
    Position position;
    position.Rack({{R, 1}, {B, 5}, {Y, 9}, {G, 13}, {R, 7}, {B, 11}}).Bag(3);
    Match m = position.ToMatch();
    m.players[0].swaps = 11;
    Played played = PlayOnce(m, BotLevel::Hard);
    ASSERT_EQ(played.turn.kind, TurnKind::Exchange);
    // PlayOnce reveals one tile more than is given, here three, which is just what the bag holds.
    EXPECT_EQ(played.turn.given.size(), 2u);  // 13 - 11 exchanges left, 3 in the bag
    EXPECT_FALSE(played.error) << played.error->message;
    EXPECT_EQ(played.after.players[0].swaps, 13);
}

// Every tile of the set exactly once, wherever it lies.
std::map<int, std::string> TilesById(const Match& m) {
    std::map<int, std::string> tiles;
    auto add = [&](const core::Tile& t) {
        EXPECT_TRUE(tiles.emplace(t.id, core::FormatBagTile(t)).second) << "tile " << t.id << " twice";
    };
    for (const auto& t : m.board) add(t.AsTile());
    for (const auto& t : m.bag) add(t);
    for (const auto& p : m.players)
        for (const auto& t : p.rack) add(t.AsTile());
    return tiles;
}

TEST(MoveFinder, SelfPlayedMatchesKeepEveryTurnLegalAndEveryTile) {
    // One source serves all six deals, so the matches differ from each other but the whole series
    // repeats on every run.
    match::BitSource random(match::SeededRandomBits(7));
    for (int game = 0; game < 6; ++game) {
        SCOPED_TRACE("match " + std::to_string(game));
        Match m;
        m.id = "self";
        m.players[0].id = "easy";
        m.players[1].id = "hard";
        match::Deal(m, random, kNow);
        const auto full = TilesById(m);
        int turns = 0;
        int stuck = 0;
        // Stuck counts turns without a move in a row; two mean that neither player can go on. The
        // limit of 400 turns keeps a match that never ends from hanging the test.
        while (!m.IsFinished() && turns < 400 && stuck < 2) {
            const BotLevel level = m.nextPlayer == "easy" ? BotLevel::Easy : BotLevel::Hard;
            Played played = PlayOnce(m, level, static_cast<std::uint64_t>(turns + 1));
            if (played.turn.kind == TurnKind::None) {
                ++stuck;
                // Without a submitted turn the verifier never passes the move on, so the test does
                // it itself.
                m.nextPlayer = m.Opponent(m.nextPlayer)->id;
                continue;
            }
            stuck = 0;
            // Fatal, because the match after a refused turn is no basis for the next one.
            ASSERT_FALSE(played.error) << "turn " << turns << " (" << KindName(played.turn.kind)
                                       << "): " << played.error->code << ": " << played.error->message;
            m = played.after;
            ASSERT_EQ(TilesById(m), full) << "after turn " << turns;
            ++turns;
        }
        // Fails only when the turn limit stopped the loop.
        EXPECT_TRUE(m.IsFinished() || stuck == 2) << "no end after " << turns << " turns";
    }
}

}  // namespace
}  // namespace server::bot
