/*
 * Follows a submitted turn through the verifier: the record is read, checked against the stored
 * match and the board judge, then applied to give a new match, or refused with a code and a
 * message. The helpers start from one small match and build a client record for a lay, a pass or
 * an exchange, so a test changes only what it is about. Accepted turns have their own tests; most
 * refusals share one parameterised test whose rows spoil a good lay or put another record in its
 * place. Placed tiles read place, colour, number, id; bag tiles lack the place.
 */
#include "server/match/TurnVerifier.h"

#include <functional>

#include <gtest/gtest.h>

#include "MatchFixture.h"

namespace server::match {
namespace {

using testing::SmallMatch;
using testing::Submit;
using testing::Unchanged;
using testing::Bag;
using testing::Board;
using testing::Rack;

// Handed to Verify as the current time, so nextTurn can be compared exactly.
const std::string kNow = "20260102090000";

// Compares the whole text, place and id included. The tile must be in the list, because erase
// needs a real position and not end().
void Remove(std::vector<std::string>& list, const std::string& text) {
    list.erase(std::find(list.begin(), list.end(), text));
}

// The judge accepts every board, so a refusal seen with this verifier comes from its own checks
// and not from the rules for runs and sets.
TurnVerifier Lenient() {
    return TurnVerifier([](const std::vector<core::PlacedTile>&) { return true; });
}

// alice has asked for the first `count` tiles of the bag.
Match Revealed(int count) {
    Match m = SmallMatch();
    // Only a count is stored. The revealed tiles stay at the front of the bag until a turn takes
    // them: with 1, tile 10 is open to alice, with 2, tiles 10 and 11.
    m.revealed = count;
    return m;
}

// alice's pass drawing `drawn` (a placed-tile text) into her rack.
core::Game PassDrawing(const Match& m, const std::string& drawn) {
    core::Game g = Unchanged(m);
    g.playerTiles->push_back(drawn);
    g.lastMove = "2";
    // A pass lays nothing, so the list is present but empty.
    g.newTiles = std::vector<std::string>{};
    return g;
}

// alice gives back her blue 7 and draws `drawn` in its place and at place 4.
core::Game ExchangeOfOne(const Match& m, const std::string& intoTwo, const std::string& intoFour) {
    // One tile goes back and two are drawn, so the rack grows by one, as it does in a pass. The
    // arguments are bag texts: "1,1,10" becomes "2,1,1,10" on the place that the blue 7 has just
    // left.
    core::Game g = Unchanged(m);
    Remove(*g.playerTiles, "2,1,7,6");
    g.playerTiles->push_back("2," + intoTwo);
    g.playerTiles->push_back("4," + intoFour);
    // The client sends the new total, not the number for this turn. It counts tiles given back,
    // here one more than the stored total.
    g.swaps = std::to_string(m.players[0].swaps + 1);
    g.lastMove = "3";
    return g;
}

// The tile with id 4 goes from rack place 0 to board place 19, right after the red 1, 2 and 3 on
// 16 to 18. Only the place in its text changes; colour, number and id must stay the same for it to
// count as the same tile. The status stays "open" because three tiles remain on the rack.
core::Game LayRedFour(const Match& m) {
    core::Game g = Unchanged(m);
    Remove(*g.playerTiles, "0,0,4,4");
    g.boardTiles->push_back("19,0,4,4");
    g.lastMove = "1";
    g.status = "open";
    return g;
}

TEST(TurnVerifier, LayMovesRackTilesToTheBoardAndPassesTheTurn) {
    Match m = SmallMatch();
    TurnResult r = Lenient().Verify(m, "alice", Submit(LayRedFour(m)), kNow);
    ASSERT_FALSE(r.error) << r.error->message;
    EXPECT_EQ(PlacedTexts(r.match.board), (std::vector<std::string>{"16,0,1,1", "17,0,2,2", "18,0,3,3", "19,0,4,4"}));
    // The board from before the turn is kept as oldBoard, and newTiles holds just what this turn
    // added.
    EXPECT_EQ(r.match.oldBoard, m.board);
    EXPECT_EQ(PlacedTexts(r.match.newTiles), (std::vector<std::string>{"19,0,4,4"}));
    EXPECT_EQ(r.match.players[0].rack.size(), 3u);
    EXPECT_EQ(r.match.players[1].rack, m.players[1].rack);
    EXPECT_EQ(r.match.bag, m.bag);
    EXPECT_EQ(r.match.nextPlayer, "bob");
    EXPECT_EQ(r.match.nextTurn, kNow);
    EXPECT_EQ(r.match.lastMove, "1");
    // An accepted turn raises the version by exactly one; the pass and forfeit tests expect the
    // same.
    EXPECT_EQ(r.match.version, m.version + 1);
    // An outcome exists only when the turn ends the match.
    EXPECT_FALSE(r.outcome);
}

TEST(TurnVerifier, OpponentTilesInTheSubmissionAreIgnored) {
    Match m = SmallMatch();
    core::Game g = LayRedFour(m);
    // Tiles made up for bob: the result must take his rack from the stored match, and the odd
    // texts must not cause a refusal either.
    g.oppTiles = {"0,1,1,10", "1,0,13,77"};
    TurnResult r = Lenient().Verify(m, "alice", Submit(g), kNow);
    ASSERT_FALSE(r.error) << r.error->message;
    EXPECT_EQ(r.match.players[1].rack, m.players[1].rack);
}

TEST(TurnVerifier, PassDrawsTheRevealedTileWhateverBagTheClientSends) {
    Match m = Revealed(1);
    core::Game g = PassDrawing(m, "4,1,1,10");
    g.bagTiles = std::vector<std::string>{"4,0,99", "0,13,98"};  // never read
    TurnResult r = Lenient().Verify(m, "alice", Submit(g), kNow);
    ASSERT_FALSE(r.error) << r.error->message;
    EXPECT_EQ(core::FormatPlacedTile(r.match.players[0].rack.back()), "4,1,1,10");
    // Tile 10 has left the front of the bag, and 11 and 12 keep their order. The two tiles the
    // client sent as its bag appear nowhere.
    EXPECT_EQ(BagTexts(r.match.bag), (std::vector<std::string>{"2,2,11", "3,3,12"}));
    // Nothing went back into the bag, so there is nothing to shuffle.
    EXPECT_FALSE(r.bagRefilled);
    EXPECT_EQ(r.match.revealed, 0);
    EXPECT_TRUE(r.match.newTiles.empty());
    EXPECT_EQ(r.match.lastMove, "2");
    EXPECT_EQ(r.match.nextPlayer, "bob");
    EXPECT_EQ(r.match.version, m.version + 1);
}

TEST(TurnVerifier, ExchangeReturnsTilesDrawsTheRevealedAndCountsSwaps) {
    Match m = Revealed(2);
    TurnResult r = Lenient().Verify(m, "alice", Submit(ExchangeOfOne(m, "1,1,10", "2,2,11")), kNow);
    ASSERT_FALSE(r.error) << r.error->message;
    EXPECT_EQ(r.match.players[0].swaps, 1);
    // From 10, 11, 12 the first two are drawn, then the blue 7 is added at the end without its
    // rack place: "2,1,7,6" becomes "1,7,6".
    EXPECT_EQ(BagTexts(r.match.bag), (std::vector<std::string>{"3,3,12", "1,7,6"}));
    EXPECT_TRUE(r.bagRefilled) << "the service must shuffle the given-back tile in";
    // Four tiles, less one given back, plus two drawn.
    EXPECT_EQ(r.match.players[0].rack.size(), 5u);
    EXPECT_EQ(r.match.revealed, 0);
}

TEST(TurnVerifier, TheThirteenthExchangedTileIsAllowed) {
    Match m = Revealed(2);
    // 12 + 1 = 13 is the last total allowed. The row "exchange past thirteen" starts at 13 and is
    // refused at 14.
    m.players[0].swaps = 12;
    TurnResult r = Lenient().Verify(m, "alice", Submit(ExchangeOfOne(m, "1,1,10", "2,2,11")), kNow);
    ASSERT_FALSE(r.error) << r.error->message;
    EXPECT_EQ(r.match.players[0].swaps, 13);
}

TEST(TurnVerifier, JokerSwapOnTheBoardIsALay) {
    Match m = SmallMatch();
    // The joker on place 18 stands for the red 3. Alice puts her real red 3 on that very place and
    // takes the joker into the rack place it came from, so the rack still holds two tiles and the
    // board three.
    m.board = Board({"16,0,1,1", "17,0,2,2", "18,4,0,7"});
    m.players[0].rack = Rack({"0,0,4,4", "1,0,3,3"});
    core::Game g = Unchanged(m);
    g.boardTiles = std::vector<std::string>{"16,0,1,1", "17,0,2,2", "18,0,3,3"};
    g.playerTiles = std::vector<std::string>{"0,0,4,4", "1,4,0,7"};
    g.lastMove = "1";
    TurnResult r = Lenient().Verify(m, "alice", Submit(g), kNow);
    ASSERT_FALSE(r.error) << r.error->message;
    // Only the red 3 counts as laid; the joker leaving the board does not show up here.
    EXPECT_EQ(PlacedTexts(r.match.newTiles), (std::vector<std::string>{"18,0,3,3"}));
}

TEST(TurnVerifier, EmptyingTheRackClosesTheMatchAndScoresTheOpponentsSum) {
    Match m = SmallMatch();
    // With a single tile on the rack, one lay empties it, and the record must then claim "closed"
    // instead of "open".
    m.players[0].rack = Rack({"0,0,4,4"});
    core::Game g = Unchanged(m);
    g.playerTiles = std::vector<std::string>{};
    g.boardTiles->push_back("19,0,4,4");
    g.lastMove = "1";
    g.status = "closed";
    TurnResult r = Lenient().Verify(m, "alice", Submit(g), kNow);
    ASSERT_FALSE(r.error) << r.error->message;
    ASSERT_TRUE(r.outcome);
    EXPECT_EQ(r.outcome->winnerId, "alice");
    // 18 is the sum of the tiles bob still holds. The same figure is stored on his seat below,
    // while alice's seat is marked as won.
    EXPECT_EQ(r.outcome->points, 18);
    EXPECT_EQ(r.match.players[0].status, "closed");
    EXPECT_EQ(r.match.players[1].status, "closed");
    EXPECT_TRUE(r.match.players[0].won);
    EXPECT_EQ(r.match.players[1].points, 18);
}

TEST(TurnVerifier, ForfeitEndsTheMatchWhateverTheBoardAndWhoeverIsToMove) {
    Match m = SmallMatch();
    // It is alice's turn in this match, and a lay by bob would be refused as not_your_turn. A
    // forfeit is taken from either player.
    core::Game g = Unchanged(m, "bob");
    g.boardTiles->push_back("100,2,9,8");  // half-laid tiles do not matter
    g.lastMove = "4";
    g.status = "forfeited";
    TurnResult r = Lenient().Verify(m, "bob", Submit(g), kNow);
    ASSERT_FALSE(r.error) << r.error->message;
    ASSERT_TRUE(r.outcome);
    EXPECT_EQ(r.outcome->winnerId, "alice");
    EXPECT_EQ(r.outcome->points, kForfeitPoints);
    // The board sent along is dropped: the stored one stays, without the tile on place 100.
    EXPECT_EQ(r.match.board, m.board);
    EXPECT_EQ(r.match.players[1].rack, m.players[1].rack);
    EXPECT_EQ(r.match.players[1].status, "retiredLost");
    EXPECT_EQ(r.match.players[0].status, "retiredWon");
    EXPECT_EQ(r.match.deletedBy, "bob");
    EXPECT_EQ(r.match.lastMove, "4");
    EXPECT_EQ(r.match.version, m.version + 1);
}

TEST(TurnVerifier, ForfeitAfterARevealEndsTheMatchAndClosesTheDraw) {
    Match m = Revealed(1);
    core::Game g = Unchanged(m);
    g.lastMove = "4";
    TurnResult r = Lenient().Verify(m, "alice", Submit(g), kNow);
    ASSERT_FALSE(r.error) << r.error->message;
    // The count goes back to 0 but the revealed tile was never drawn, so the bag stays whole.
    EXPECT_EQ(r.match.revealed, 0);
    EXPECT_EQ(r.match.bag, m.bag);
    EXPECT_EQ(r.match.version, m.version + 1);
}

// Runs by hand the three steps behind a turn. ReadTurn needs only the record, CheckTurn compares
// the turn with the stored match and asks the judge, and ApplyTurn takes the checked turn, which
// already knows the laid tiles. An error has to be ruled out after each of the first two before
// the next may use their result.
TEST(TurnVerifier, StepsCanBeRunApart) {
    Match m = SmallMatch();
    ReadResult read = ReadTurn(LayRedFour(m));
    ASSERT_FALSE(read.error);
    EXPECT_EQ(read.turn.board.size(), 4u);
    EXPECT_EQ(read.turn.rack.size(), 3u);
    CheckResult checked = CheckTurn(m, "alice", read.turn, [](const std::vector<core::PlacedTile>&) { return true; });
    ASSERT_FALSE(checked.error) << checked.error->message;
    ASSERT_EQ(checked.turn.laid.size(), 1u);
    EXPECT_EQ(checked.turn.laid[0], (core::PlacedTile{19, 0, 4, 4}));
    // A copy to compare with afterwards, since ApplyTurn must return a new match and not alter the
    // one passed in.
    const Match before = m;
    TurnResult applied = ApplyTurn(m, "alice", checked.turn, kNow);
    EXPECT_EQ(m.board, before.board) << "apply leaves the stored match alone";
    EXPECT_EQ(PlacedTexts(applied.match.newTiles), (std::vector<std::string>{"19,0,4,4"}));
}

// One refused turn: who sends it, how match and record are altered first, and the answer expected.
// Several rows share a code such as illegal_move, so the message text is needed to tell which rule
// refused.
struct Refusal {
    const char* name;
    std::string caller;
    std::function<void(Match&, core::Game&)> change;
    std::string code;
    std::string says;  // the message must name this reason
    // True by default, so that only the rows about an illegal board have to set it.
    bool judgeSaysLegal = true;
};

// GoogleTest finds this overload by its name and argument type and prints the row's name;
// otherwise it would dump the struct's raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class RefusedTurn : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedTurn, IsAnsweredWithItsErrorCode) {
    const Refusal& c = GetParam();
    Match m = SmallMatch();
    core::Game g = LayRedFour(m);
    // Bob gets a record seen from his own seat, marked as a lay. Carol has no seat to build one
    // from, so she sends alice's. The comma keeps both assignments under the if.
    if (c.caller != "alice" && m.HasPlayer(c.caller)) g = Unchanged(m, c.caller), g.lastMove = "1";
    // Runs after the record is built, so a row that changes only the match leaves the record as
    // the client last knew it.
    c.change(m, g);
    bool legal = c.judgeSaysLegal;
    TurnVerifier verifier([legal](const std::vector<core::PlacedTile>&) { return legal; });
    TurnResult r = verifier.Verify(m, c.caller, Submit(g), kNow);
    // ASSERT, because the next lines read through r.error.
    ASSERT_TRUE(r.error) << c.name;
    EXPECT_EQ(r.error->code, c.code) << c.name << ": " << r.error->message;
    EXPECT_NE(r.error->message.find(c.says), std::string::npos) << c.name << ": " << r.error->message;
}

// For rows where the lay itself is fine and the caller or the judge causes the refusal.
auto NoChange = [](Match&, core::Game&) {};

// Rows begin with the lay of the red 4, which is accepted as it stands, so the refusal is due to
// what the row changes. A row for another kind of move assigns a new record to g. Ids decide
// whether tiles are the same, but a known id with another face is refused as well: red 5 sent as
// red 13 counts as conjured. Tile texts are strict too: "04" is malformed, and so is a text of
// three parts.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedTurn,
    ::testing::Values(
        Refusal{"wrong player", "bob", NoChange, "not_your_turn", "not your turn"},
        Refusal{"not a player", "carol", NoChange, "not_a_player", "do not play"},
        Refusal{"tile conjured", "alice", [](Match&, core::Game& g) { g.playerTiles->push_back("9,0,13,99"); },
                "tile_conjured", "not in the match"},
        Refusal{"tile face changed", "alice",
                [](Match&, core::Game& g) { (*g.playerTiles)[0] = "1,0,13,5"; }, "tile_conjured", "not in the match"},
        Refusal{"tile duplicated", "alice", [](Match&, core::Game& g) { g.playerTiles->push_back("9,0,5,5"); },
                "tile_conjured", "appears twice"},
        Refusal{"tile lost", "alice", [](Match&, core::Game& g) { g.playerTiles->pop_back(); }, "tile_lost",
                "missing"},
        Refusal{"opponent tile taken", "alice", [](Match&, core::Game& g) { g.playerTiles->push_back("9,2,9,8"); },
                "tile_conjured", "not in the match"},
        Refusal{"illegal board", "alice", NoChange, "illegal_board", "not a set of valid runs", false},
        Refusal{"out of date", "alice",
                [](Match& m, core::Game&) {
                    // The stored match moves on by one lay while alice's record still rests on
                    // what is now oldBoard. Her board lacks tile 8, yet the answer must be
                    // out_of_date and not tile_lost.
                    m.oldBoard = m.board;
                    m.board.push_back({20, 2, 9, 8});
                },
                "out_of_date", "changed since it was loaded"},
        Refusal{"lay that draws from the bag", "alice",
                [](Match&, core::Game& g) { g.playerTiles->push_back("9,1,1,10"); }, "tile_conjured",
                "not in the match"},
        Refusal{"lay after a reveal", "alice", [](Match& m, core::Game&) { m.revealed = 1; }, "wrong_draw",
                "only that pass or exchange"},
        Refusal{"lay that lays nothing", "alice",
                [](Match& m, core::Game& g) {
                    // Undoes the lay in both lists while lastMove still says "1".
                    g.playerTiles = PlacedTexts(m.players[0].rack);
                    g.boardTiles = PlacedTexts(m.board);
                },
                "illegal_move", "no tile was laid"},
        Refusal{"board tile taken back", "alice",
                [](Match&, core::Game& g) {
                    // The red 1 moves from board to rack, so no tile is lost or conjured and the
                    // refusal must come from the rule that laid tiles stay on the board.
                    g.boardTiles->erase(g.boardTiles->begin());
                    g.playerTiles->push_back("9,0,1,1");
                },
                "illegal_move", "left the board"},
        Refusal{"joker taken off the board", "alice",
                [](Match& m, core::Game& g) {
                    // The joker on 19 follows red 1, 2, 3 and so stands for the 4. Alice lays her
                    // red 5 on place 20 and takes the joker anyway, unlike the allowed swap, where
                    // the real tile lands on the joker's own place.
                    m.board = Board({"16,0,1,1", "17,0,2,2", "18,0,3,3", "19,4,0,7"});
                    m.players[0].rack = Rack({"0,0,4,4", "1,0,5,5", "2,1,7,6"});
                    // The match was changed, so the record has to be built again from it.
                    g = Unchanged(m);
                    g.lastMove = "1";
                    g.boardTiles = std::vector<std::string>{"16,0,1,1", "17,0,2,2", "18,0,3,3", "20,0,5,5"};
                    g.playerTiles = std::vector<std::string>{"0,0,4,4", "1,4,0,7", "2,1,7,6"};
                },
                "illegal_move", "a joker leaves the board only"},
        Refusal{"pass without a reveal", "alice",
                [](Match& m, core::Game& g) { g = PassDrawing(m, "4,1,1,10"); }, "wrong_draw",
                "ask for the draw first"},
        Refusal{"pass drawing a tile that was not revealed", "alice",
                [](Match& m, core::Game& g) {
                    // Only tile 10 is revealed. Tile 11 is next in the bag, but to the client it
                    // must count as not in the match.
                    m.revealed = 1;
                    g = PassDrawing(m, "4,2,2,11");
                },
                "tile_conjured", "not in the match"},
        Refusal{"pass that draws two", "alice",
                [](Match& m, core::Game& g) {
                    // Both drawn tiles are revealed, so neither is conjured; what fails is a rack
                    // that grows by two.
                    m.revealed = 2;
                    g = PassDrawing(m, "8,1,1,10");
                    g.playerTiles->push_back("9,2,2,11");
                },
                "illegal_move", "exactly one tile more than given back"},
        Refusal{"pass that gives a tile back", "alice",
                [](Match& m, core::Game& g) {
                    m.revealed = 1;
                    g = PassDrawing(m, "4,1,1,10");
                    // One drawn and one given back leaves the rack at four tiles.
                    Remove(*g.playerTiles, "2,1,7,6");
                },
                "illegal_move", "a pass gives no tile back"},
        Refusal{"pass that moves board tiles into an illegal board", "alice",
                [](Match& m, core::Game& g) {
                    // The red 3 moves from 18 to 40. The board keeps its three tiles, but a pass
                    // still has to leave one that the judge accepts.
                    m.revealed = 1;
                    g = PassDrawing(m, "4,1,1,10");
                    (*g.boardTiles)[2] = "40,0,3,3";
                },
                "illegal_board", "not a set of valid runs", false},
        Refusal{"pass that takes a board tile", "alice",
                [](Match& m, core::Game& g) {
                    m.revealed = 1;
                    g = PassDrawing(m, "4,1,1,10");
                    // The red 3 goes from the board to rack place 5, since the drawn tile has
                    // taken place 4.
                    g.boardTiles->pop_back();
                    g.playerTiles->push_back("5,0,3,3");
                },
                "illegal_move", "does not change the board"},
        Refusal{"exchange drawing fewer than revealed", "alice",
                [](Match& m, core::Game& g) {
                    // Three tiles were revealed but only two are drawn; a player may not see a
                    // tile and leave it in the bag.
                    m.revealed = 3;
                    g = ExchangeOfOne(m, "1,1,10", "2,2,11");
                },
                "wrong_draw", "exactly the 3 revealed"},
        Refusal{"exchange past thirteen", "alice",
                [](Match& m, core::Game& g) {
                    m.players[0].swaps = 13;
                    m.revealed = 2;
                    g = ExchangeOfOne(m, "1,1,10", "2,2,11");
                },
                "illegal_move", "no more than 13"},
        Refusal{"exchange that miscounts swaps", "alice",
                [](Match& m, core::Game& g) {
                    m.revealed = 2;
                    g = ExchangeOfOne(m, "1,1,10", "2,2,11");
                    // One tile goes back, so the stored 0 must become 1; "0" leaves this exchange
                    // uncounted.
                    g.swaps = "0";
                },
                "illegal_move", "swaps does not count"},
        Refusal{"finishing with a joker laid", "alice",
                [](Match& m, core::Game& g) {
                    // The joker is the only tile left, so laying it does empty the rack and
                    // "closed" is the right claim. The refusal therefore rests on the joker alone.
                    m.players[0].rack = Rack({"0,4,0,7"});
                    g = Unchanged(m);
                    g.lastMove = "1";
                    g.status = "closed";
                    g.playerTiles = std::vector<std::string>{};
                    g.boardTiles->push_back("19,4,0,7");
                },
                "illegal_move", "joker laid in the last turn"},
        Refusal{"claims closed with tiles left", "alice", [](Match&, core::Game& g) { g.status = "closed"; },
                "illegal_move", "status must be \"open\""},
        Refusal{"malformed tile text", "alice", [](Match&, core::Game& g) { g.boardTiles->push_back("19,0,04,4"); },
                "malformed", "well-formed"},
        Refusal{"tile without an id", "alice", [](Match&, core::Game& g) { g.boardTiles->back() = "19,0,4"; },
                "malformed", "well-formed"},
        Refusal{"two tiles on one place", "alice",
                [](Match&, core::Game& g) { g.boardTiles->back() = "18,0,4,4"; }, "malformed", "no place taken twice"},
        Refusal{"unknown move code", "alice", [](Match&, core::Game& g) { g.lastMove = "0"; }, "malformed",
                "lastMove"},
        Refusal{"missing board", "alice", [](Match&, core::Game& g) { g.boardTiles.reset(); }, "malformed",
                "boardTiles"},
        Refusal{"finished match", "alice",
                [](Match& m, core::Game&) { m.players[0].status = m.players[1].status = "closed"; }, "finished",
                "over"},
        Refusal{"invitation not accepted", "alice", [](Match& m, core::Game&) { m.gameState = "invite"; },
                "not_started", "not started"}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
        // GoogleTest allows only letters, digits and underscores here, so "wrong player" becomes
        // wrong_player. Two rows must not end up with the same name. The cast matters because
        // isalnum is undefined for negative char values.
        std::string name;
        for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Both values are valid JSON but not objects, so they must be answered with an error and not with
// an exception.
TEST(TurnVerifier, RefusesAnythingButAGameRecord) {
    EXPECT_EQ(Lenient().Verify(SmallMatch(), "alice", core::Json::array(), kNow).error->code, "malformed");
    EXPECT_EQ(Lenient().Verify(SmallMatch(), "alice", core::Json("text"), kNow).error->code, "malformed");
}

}  // namespace
}  // namespace server::match
