// Turns through "update/takeTurn" against a stored match whose tiles the test fixes.
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <set>

#include "ScriptHarness.h"
#include "core/Game.h"
#include "core/TimeStamps.h"
#include "server/scripts/MatchService.h"

namespace server::scripts::testing {
namespace {

// Plays turns, draws, forfeits and time-outs on one stored match and checks what is stored,
// answered and sent to the players. SetUp writes the match "match-1" with fixed racks and bag; a
// test then reads a player's record with GameOf, changes it as a client would with Lay or Drawing,
// and submits it through TurnArgs. A draw must be revealed before it is submitted, which PassOf
// does in that order. Tests that count frames call TakeFrames first to empty the shared record.
// The later tests replace the board judge or add database triggers to force races and failed
// writes.
class TurnScripts : public ScriptTest {
public:
    void SetUp() override {
        ScriptTest::SetUp();
        // The base class may have skipped before opening a database, and everything below needs
        // one.
        if (IsSkipped()) return;
        alice = NewPlayer("Alice");
        bob = NewPlayer("Bob");
        carol = NewPlayer("Carol");
        match::Match m;
        m.id = "match-1";
        m.owner = alice;
        m.gameState = "accepted";
        m.kind = "random";
        m.nextPlayer = alice;
        // The time allowance runs from this stamp, so the tests for overdue matches advance the
        // clock from here.
        m.nextTurn = core::MoveStamp(clock_.UtcNow());
        m.saveId = 14;
        m.players[0].id = alice;
        m.players[0].name = "Alice";
        // A rack text is the place followed by the tile's bag text. The last field runs from 1 to
        // 13 over both racks and the bag without a repeat, so each tile can be told apart. This
        // rack counts 1 + 2 + 3 + 5 + 15 = 26 points, the last tile counting 15.
        m.players[0].rack = RackTiles({"0,0,1,1", "1,0,2,2", "2,0,3,3", "3,1,5,4", "4,4,0,5"});
        m.players[1].id = bob;
        m.players[1].name = "Bob";
        // Counts 7 + 8 + 9 + 4 = 28 points, the amount alice wins when she empties her rack.
        m.players[1].rack = RackTiles({"0,2,7,6", "1,2,8,7", "2,2,9,8", "3,3,4,9"});
        m.bag = BagTiles({"1,10,10", "3,11,11", "0,12,12", "2,12,13"});
        PutMatch(m);
    }

    // Reads the match as the given player sees it, so playerTiles is that player's own rack and
    // the same match gives alice and bob different records.
    core::Game GameOf(const std::string& who) {
        return core::GameFromJson(Call(who, "read/getGameData", {{"matchId", "match-1"}})["@thisMatch"]);
    }

    // Each value is JSON text inside the JSON arguments, so an id arrives with its quotes. The
    // owner is alice whoever submits; a test using another match must replace matchId afterwards.
    Json TurnArgs(const std::string& who, const core::Game& game) {
        return {{"playerId", Json(who).dump()},
                {"ownerId", Json(alice).dump()},
                {"matchId", Json("match-1").dump()},
                {"gameData", core::ToJsonText(game)}};
    }

    // What the client sends after laying `laid` (rack places) onto board places from 100 on.
    static core::Game Lay(core::Game game, const std::vector<std::string>& laid, int firstPlace = 100) {
        // Copied before any tile goes down, so that the record holds the board both before and
        // after the lay.
        game.oldBoardTiles = game.boardTiles;
        int place = firstPlace;
        for (const auto& text : laid) {
            // The text must stand in the rack exactly as written, place included, since erase
            // needs an iterator to a real element.
            game.playerTiles->erase(std::find(game.playerTiles->begin(), game.playerTiles->end(), text));
            // Swaps the rack place for a board place and keeps the rest from the first comma on:
            // "0,0,1,1" becomes "100,0,1,1", and the next tile goes to 101.
            game.boardTiles->push_back(std::to_string(place++) + text.substr(text.find(',')));
        }
        // The move codes used in these tests are 1 for a lay, 2 for a pass, 3 for an exchange and
        // 4 for a forfeit.
        game.lastMove = "1";
        // A lay that empties the rack claims the win itself by closing the game.
        game.status = game.playerTiles->empty() ? "closed" : "open";
        return game;
    }

    // The count is passed on as raw JSON so that tests can send numbers, texts and fractions
    // alike.
    Json Reveal(const std::string& who, const Json& count) {
        return Call(who, "update/revealTiles", {{"matchId", "match-1"}, {"count", count}});
    }

    // The client's side of a pass after asking for the draw: the tile goes to the first free
    // rack place.
    core::Game PassOf(const std::string& who) {
        // The reveal comes first because it changes the stored match; a record read before it
        // would be built on an older state.
        Json revealed = Reveal(who, 1);
        return Drawing(GameOf(who), revealed["@revealedTiles"][0]);
    }

    // Adds the bag text to the rack at the lowest free place and marks the record as a pass. With
    // alice's places 0 to 4 taken, "1,10,10" becomes "5,1,10,10". Nothing is laid, so the old
    // board equals the board and newTiles is empty.
    static core::Game Drawing(core::Game game, const std::string& bagText) {
        std::set<int> taken;
        for (const auto& t : *game.playerTiles) taken.insert(std::stoi(t.substr(0, t.find(','))));
        int place = 0;
        while (taken.count(place)) ++place;
        game.playerTiles->push_back(std::to_string(place) + "," + bagText);
        game.oldBoardTiles = game.boardTiles;
        game.newTiles = std::vector<std::string>{};
        game.lastMove = "2";
        return game;
    }

    // The admin right comes from the flag given to Call, not from anything stored about carol.
    Json StatsOf() { return Call(carol, "admin/getStatistics", Json::object(), true); }

    std::string alice, bob, carol;
};

TEST_P(TurnScripts, AcceptedLayIsStoredAndPassedToTheOpponent) {
    core::Game game = Lay(GameOf(alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"});
    // Drops whatever was recorded so far, so the count below covers this turn alone.
    TakeFrames();
    Json reply = Call(alice, "update/takeTurn", TurnArgs(alice, game));
    // The match is stored at version 1 and each accepted change raises it by one.
    EXPECT_EQ(reply["version"], 2);
    core::Game bobs = GameOf(bob);
    EXPECT_EQ(bobs.boardTiles, (std::vector<std::string>{"100,0,1,1", "101,0,2,2", "102,0,3,3"}));
    // The board was empty before, so everything on it is new to bob.
    EXPECT_EQ(bobs.newTiles, bobs.boardTiles);
    EXPECT_EQ(bobs.whosTurn, bob);
    // Alice keeps "3,1,5,4" and "4,4,0,5", which count 5 + 15 = 20.
    EXPECT_EQ(bobs.oppTileSum, "20");
    auto frames = TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].to, bob);
    EXPECT_EQ(frames[0].operation, "SUBMIT_TURN");
    EXPECT_EQ(frames[0].status["playerTiles"][bob].size(), 4u);
    // The frame to bob carries his own rack but leaves alice's list empty, so her tiles are not
    // given away.
    EXPECT_TRUE(frames[0].status["playerTiles"][alice].empty());
    EXPECT_EQ(frames[0].status["lastMove"], "1");
}

TEST_P(TurnScripts, OpponentTilesInAPassAreIgnored) {
    core::Game game = PassOf(alice);
    // Neither tile exists in the match. In a pass the service keeps its own copy of bob's rack and
    // the turn still goes through.
    game.oppTiles = std::vector<std::string>{"0,0,13,50", "1,4,0,51"};
    Call(alice, "update/takeTurn", TurnArgs(alice, game));
    EXPECT_EQ(match::PlacedTexts(Stored("match-1").players[1].rack),
              (std::vector<std::string>{"0,2,7,6", "1,2,8,7", "2,2,9,8", "3,3,4,9"}));
    // Five tiles and the one drawn.
    EXPECT_EQ(Stored("match-1").players[0].rack.size(), 6u);
}

// The parsed records kept in memory are found by their stored text: a row another process (or
// an operator) wrote is read afresh, never answered from memory.
TEST_P(TurnScripts, RowsChangedBehindTheServiceAreReadAfresh) {
    // Also makes the service read both records once, so there is something remembered that the
    // direct writes below can make stale.
    EXPECT_EQ(GameOf(alice).oppName, "Bob");
    match::Match changed = Stored("match-1");
    changed.board = testing::BoardTiles({"7,1,5,40"});
    // The version is left alone on purpose: it cannot reveal the change, only the differing text
    // can.
    db_->Exec("UPDATE qb_matches SET data = $1 WHERE id = $2", {match::MatchToJson(changed).dump(), "match-1"});
    std::string text = db_->Exec("SELECT data FROM qb_players WHERE player_id = $1", {bob}).front()["data"].AsText();
    // An ordered parse keeps the keys in their stored order, so the written text differs in the
    // name alone.
    nlohmann::ordered_json data = nlohmann::ordered_json::parse(text);
    data["userName"] = "Bobby";
    db_->Exec("UPDATE qb_players SET data = $1 WHERE player_id = $2", {data.dump(), bob});
    core::Game game = GameOf(alice);
    EXPECT_EQ(game.boardTiles, (std::vector<std::string>{"7,1,5,40"}));
    EXPECT_EQ(game.oppName, "Bobby") << "the seat follows the player's record as stored now";
}

// A turn is first checked on the match as this process last read or wrote it; once the row holds
// something else (here changed behind the service at the same version), the row decides.
TEST_P(TurnScripts, ATurnCheckedOnTheRememberedMatchIsStoredOnlyWhileTheRowStillHoldsIt) {
    // Built while alice is still to move, so it is a legal turn on the match the service
    // remembers.
    const Json lay = TurnArgs(alice, Lay(GameOf(alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"}));
    match::Match changed = Stored("match-1");
    changed.nextPlayer = bob;
    // The next_player column is set with the record, so the row stays consistent and only the
    // remembered match is out of date.
    db_->Exec("UPDATE qb_matches SET data = $1, next_player = $2 WHERE id = $3",
              {match::MatchToJson(changed).dump(), bob, "match-1"});
    const std::string before = StoredText("match-1");
    TakeFrames();
    EXPECT_EQ(ReasonOf(alice, "update/takeTurn", lay), Reason::NotYourTurn);
    EXPECT_EQ(StoredText("match-1"), before);
    EXPECT_TRUE(TakeFrames().empty());
}

// Each case prepares what it needs, then names who submits what; the refusal must leave the
// stored match exactly as it was.
struct Refusal {
    const char* name;
    // Returns who submits and the record submitted. It runs after the match has been put back and
    // may play turns of its own first.
    std::function<std::pair<std::string, core::Game>(TurnScripts&)> prepare;
    int reason;
};

TEST_P(TurnScripts, RefusedTurnsLeaveTheStoredMatchByteForByteUnchanged) {
    const match::Match initial = Stored("match-1");
    const std::vector<Refusal> cases = {
        {"wrong player",
         [](TurnScripts& t) {
             // A lay of three tiles by the right rules; only the turn is wrong, as alice is to
             // move.
             return std::pair{t.bob, Lay(t.GameOf(t.bob), {"0,2,7,6", "1,2,8,7", "2,2,9,8"})};
         },
         Reason::NotYourTurn},
        {"not a player of the match",
         [](TurnScripts& t) {
             // Carol sends alice's legal turn under her own id, so only her not having a seat can
             // refuse it.
             return std::pair{t.carol, Lay(t.GameOf(t.alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"})};
         },
         Reason::NotAPlayer},
        {"a tile conjured",
         [](TurnScripts& t) {
             core::Game g = Lay(t.GameOf(t.alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"});
             // This tile is in neither rack nor the bag, so the record holds one tile more than
             // the match has.
             g.playerTiles->push_back("9,0,13,99");
             return std::pair{t.alice, g};
         },
         Reason::IllegalTurn},
        {"a tile lost",
         [](TurnScripts& t) {
             core::Game g = Lay(t.GameOf(t.alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"});
             // After the lay the first tile left is "3,1,5,4"; removing it leaves it on neither
             // the rack nor the board.
             g.playerTiles->erase(g.playerTiles->begin());
             return std::pair{t.alice, g};
         },
         Reason::IllegalTurn},
        {"own tiles put into oppTiles",
         [](TurnScripts& t) {
             core::Game g = Lay(t.GameOf(t.alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"});
             // The tile is moved from alice's rack to the first place free on bob's, so the number
             // of tiles still adds up and only its owner is wrong.
             g.oppTiles = std::vector<std::string>{"4,1,5,4"};
             g.playerTiles->erase(std::find(g.playerTiles->begin(), g.playerTiles->end(), "3,1,5,4"));
             return std::pair{t.alice, g};
         },
         Reason::IllegalTurn},
        {"an illegal board",
         [](TurnScripts& t) { return std::pair{t.alice, Lay(t.GameOf(t.alice), {"0,0,1,1", "1,0,2,2"})}; },
         Reason::IllegalTurn},
        {"built on an out-of-date match",
         [](TurnScripts& t) {
             // Read before alice moves and submitted after, when it is bob's turn, so the age of
             // the record is all that is wrong with it.
             core::Game stale = t.GameOf(t.bob);
             t.Call(t.alice, "update/takeTurn",
                    t.TurnArgs(t.alice, Lay(t.GameOf(t.alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"})));
             // Places from 120 on keep clear of the tiles alice laid at 100 to 102.
             return std::pair{t.bob, Lay(stale, {"0,2,7,6", "1,2,8,7", "2,2,9,8"}, 120)};
         },
         Reason::OutOfDate},
        {"gameData that is no record",
         [](TurnScripts& t) {
             core::Game g = t.GameOf(t.alice);
             // Cannot be parsed as a tile, so the record is refused as a bad argument before any
             // rule of the game is applied.
             g.boardTiles = std::vector<std::string>{"x"};
             return std::pair{t.alice, g};
         },
         Reason::BadArgument},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same stored match, including version and turn, whatever the
        // case before it did.
        db_->Exec("DELETE FROM qb_matches WHERE id = $1", {"match-1"});
        PutMatch(initial);
        auto [who, game] = c.prepare(*this);
        // Taken after the preparation, which may itself have stored a turn, so only the refused
        // submit is measured.
        const std::string before = StoredText("match-1");
        // Drops the frames of a turn played during the preparation.
        TakeFrames();
        EXPECT_EQ(ReasonOf(who, "update/takeTurn", TurnArgs(who, game)), c.reason);
        EXPECT_EQ(StoredText("match-1"), before);
        EXPECT_TRUE(TakeFrames().empty());
    }
}

TEST_P(TurnScripts, EmptyingTheRackWinsAndMovesThePointsOnEveryBoard) {
    match::Match m = Stored("match-1");
    db_->Exec("DELETE FROM qb_matches WHERE id = $1", {"match-1"});
    m.players[0].rack = RackTiles({"0,0,1,1", "1,0,2,2", "2,0,3,3"});
    // The two tiles taken from alice's rack go into the bag, so the match still holds each of its
    // tiles exactly once.
    m.bag.push_back(core::ParseBagTile("1,5,4"));
    m.bag.push_back(core::ParseBagTile("4,0,5"));
    PutMatch(m);
    TakeFrames();
    Call(alice, "update/takeTurn", TurnArgs(alice, Lay(GameOf(alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"})));

    auto frames = TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].operation, "COMPLETE_MATCH");
    EXPECT_EQ(frames[0].status["playerStats"][bob]["status"], "closed");
    core::Game bobs = GameOf(bob);
    EXPECT_EQ(bobs.status, "closed");
    EXPECT_EQ(bobs.oppTileSum, "0");
    // Bob is left with 7 + 8 + 9 + 4 = 28, which alice gains and bob loses on each of the four
    // boards.
    EXPECT_EQ(Call(alice, "read/getInitialDataNew")["@rankPoints"], Json::parse("[28,28,28,28]"));
    EXPECT_EQ(Call(bob, "read/getInitialDataNew")["@rankPoints"], Json::parse("[-28,-28,-28,-28]"));
    // A player without a finished match has dashes instead of a zero.
    EXPECT_EQ(Call(carol, "read/getInitialDataNew")["@rankPoints"], Json::parse(R"(["---","---","---","---"])"));

    Json aliceGame = Call(alice, "read/getPlayerGames2023")["@activeGames"][0];
    EXPECT_EQ(aliceGame["won"], true);
    EXPECT_EQ(aliceGame["points"], 28);
    Json bobGame = Call(bob, "read/getPlayerGames2023")["@activeGames"][0];
    EXPECT_EQ(bobGame["won"], false);
    // The opponent's points come as text, while the player's own are a number.
    EXPECT_EQ(bobGame["oppPoints"], "28");

    Json stats = Call(carol, "admin/getStatistics", Json::object(), true);
    EXPECT_EQ(stats["played"], 1);
    EXPECT_EQ(stats["random"], 1);
    EXPECT_EQ(stats["randomPercentage"], 100);
    EXPECT_EQ(stats["averagePoints"], "28.0");

    const std::string closed = StoredText("match-1");
    // Completing a match that is already over succeeds but must not store anything or count the
    // points again.
    Call(bob, "update/completeMatch", {{"ownerId", alice}, {"matchId", "match-1"}, {"playerId", bob}});
    EXPECT_EQ(StoredText("match-1"), closed);
    EXPECT_EQ(ReasonOf(alice, "update/takeTurn", TurnArgs(alice, GameOf(alice))), Reason::MatchOver);
}

TEST_P(TurnScripts, ThreeWinsInARowGrantRowThree) {
    match::Match m = Stored("match-1");
    m.players[0].rack = RackTiles({"0,0,1,1", "1,0,2,2", "2,0,3,3"});
    m.bag.push_back(core::ParseBagTile("1,5,4"));
    m.bag.push_back(core::ParseBagTile("4,0,5"));
    // Stores the same starting match under a new id and wins it in one lay. It goes through
    // getGameData itself because GameOf reads "match-1" only.
    auto winOnce = [&](const std::string& id) {
        m.id = id;
        PutMatch(m);
        core::Game game =
            core::GameFromJson(Call(alice, "read/getGameData", {{"matchId", id}})["@thisMatch"]);
        game = Lay(game, {"0,0,1,1", "1,0,2,2", "2,0,3,3"});
        Json args = TurnArgs(alice, game);
        // TurnArgs always names "match-1", so the id is replaced here.
        args["matchId"] = Json(id).dump();
        Call(alice, "update/takeTurn", args);
    };
    auto achievements = [&](const std::string& who) {
        return Call(who, "read/getInitialDataNew")["@playerAchivements"]["data"]["achievements"];
    };
    winOnce("win-1");
    winOnce("win-2");
    // Checked after two wins, so that an award granted too early does not go unnoticed.
    EXPECT_TRUE(achievements(alice).empty());
    winOnce("win-3");
    EXPECT_EQ(achievements(alice), Json::parse(R"([{"id":"row3","status":"AWARDED"}])"));
    EXPECT_TRUE(achievements(bob).empty());
}

TEST_P(TurnScripts, ForfeitCostsFiftyAndTellsTheOpponent) {
    // Alice is to move, yet bob's forfeit is accepted: giving up does not wait for one's turn.
    core::Game game = GameOf(bob);
    game.lastMove = "4";
    game.status = "forfeited";
    TakeFrames();
    Call(bob, "update/takeTurn", TurnArgs(bob, game));
    EXPECT_EQ(GameOf(alice).status, "retiredWon");
    EXPECT_EQ(GameOf(bob).status, "retiredLost");
    EXPECT_EQ(GameOf(alice).deletedBy, bob);
    auto frames = TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].to, alice);
    EXPECT_EQ(frames[0].operation, "COMPLETE_MATCH");
    EXPECT_EQ(frames[0].status["lastMove"], "4");
    // Exactly fifty changes hands, independent of the tiles left on either rack.
    EXPECT_EQ(Call(bob, "read/getInitialDataNew")["@rankPoints"][1], -50);
    EXPECT_EQ(Call(alice, "read/getInitialDataNew")["@rankPoints"][1], 50);
}

TEST_P(TurnScripts, OverdueMatchIsSettledAgainstThePlayerToMove) {
    // Exactly 72 hours leaves the match open; the step further down brings the total to 73 hours
    // and one minute, which is too late.
    clock_.Advance(std::chrono::hours(72));
    Call(bob, "update/completeMatch", {{"ownerId", alice}, {"matchId", "match-1"}, {"playerId", bob}});
    EXPECT_EQ(GameOf(alice).status, "open") << "72 hours are still within the allowance";
    clock_.Advance(std::chrono::hours(1) + std::chrono::minutes(1));
    // Reading the list is what settles the overdue match here; no turn is submitted.
    Json games = Call(alice, "read/getPlayerGames2023");
    EXPECT_EQ(games["@activeGames"][0]["status"], "ranOut");
    EXPECT_EQ(games["@activeGames"][0]["won"], false);
    // The value of alice's own rack, 1 + 2 + 3 + 5 + 15 = 26. She was to move, so she loses it and
    // bob gains it.
    EXPECT_EQ(games["@activeGames"][0]["points"], 26);
    EXPECT_EQ(Call(bob, "read/getInitialDataNew")["@rankPoints"][0], 26);
    EXPECT_EQ(Call(carol, "admin/getStatistics", Json::object(), true)["timedOut"], 1);
    // Nothing emptied the record beforehand, so only the closing frames are counted, one for each
    // player.
    auto frames = TakeFrames();
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const Frame& f) { return f.operation == "COMPLETE_MATCH"; }),
              2);
}

TEST_P(TurnScripts, SweeperSettlesOverdueMatchesNobodyLooksAt) {
    clock_.Advance(std::chrono::hours(74));
    // The sweep returns how many matches it settled; the second one finds none because the first
    // stored the end.
    EXPECT_EQ(WithMatches([](MatchService& matches) { return matches.SweepOverdue(); }), 1);
    EXPECT_EQ(Stored("match-1").players[1].status, "ranOut");
    EXPECT_EQ(WithMatches([](MatchService& matches) { return matches.SweepOverdue(); }), 0);
}

// A turn leaves the indexed columns out when they would not change; whatever it writes, the
// row's columns must still be what its match says, or the sweeper and the lists miss matches.
TEST_P(TurnScripts, TheIndexedColumnsFollowTheMatchThroughTurnsHoursAndTheEnd) {
    const auto expectColumnsOfTheMatch = [&](const std::string& step) {
        const match::Match m = Stored("match-1");
        auto row = db_->Exec("SELECT finished, move_hour, next_turn FROM qb_matches WHERE id = $1", {"match-1"}).front();
        EXPECT_EQ(row["next_turn"].AsText(), m.nextTurn) << step;
        // The hour column is the first ten characters of the stamp, so it changes only when the
        // turn passes in another hour.
        EXPECT_EQ(row["move_hour"].AsText(), m.nextTurn.substr(0, 10)) << step;
        EXPECT_EQ(row["finished"].AsInt(), m.IsFinished() ? 1 : 0) << step;
    };
    Call(alice, "update/takeTurn", TurnArgs(alice, PassOf(alice)));
    expectColumnsOfTheMatch("a pass in the hour of the deal");
    // The clock goes from 10:00 to 10:20, where next_turn may change while the hour does not; the
    // later step to 11:20 changes both.
    clock_.Advance(std::chrono::minutes(20));
    Call(bob, "update/takeTurn", TurnArgs(bob, PassOf(bob)));
    expectColumnsOfTheMatch("a pass later in the same hour");
    clock_.Advance(std::chrono::hours(1));
    Call(alice, "update/takeTurn", TurnArgs(alice, PassOf(alice)));
    expectColumnsOfTheMatch("a pass in the next hour");
    // A draw writes the match without passing the turn, so the columns must stay as they were.
    Reveal(bob, 1);
    expectColumnsOfTheMatch("a draw");

    // The move of the next hour is what the sweeper goes by: not overdue an hour before its
    // allowance ends, settled once it has.
    clock_.Advance(core::kTurnAllowance - std::chrono::hours(1));
    EXPECT_EQ(WithMatches([](MatchService& matches) { return matches.SweepOverdue(); }), 0);
    clock_.Advance(std::chrono::hours(2));
    EXPECT_EQ(WithMatches([](MatchService& matches) { return matches.SweepOverdue(); }), 1);
    EXPECT_TRUE(Stored("match-1").IsFinished());
    expectColumnsOfTheMatch("settled by the sweeper");
}

// A database made before the hour column gets it filled from the rows it holds, and its
// indexes replaced, when the service starts.
TEST_P(TurnScripts, AnOlderDatabaseGetsTheMoveHourOfEveryMatchOnStart) {
    // Takes the tables back to the older shape. The indexes go before the column, since SQLite
    // refuses to drop a column that an index uses. Removing the two migration records makes
    // Migrate run those steps again.
    db_->Transact([&](store::Tx& tx) {
        tx.ExecScript(
            "DROP INDEX qb_matches_running; DROP INDEX qb_matches_player_a; DROP INDEX qb_matches_player_b;"
            "ALTER TABLE qb_matches DROP COLUMN move_hour;"
            "CREATE INDEX qb_matches_player_a ON qb_matches (player_a);"
            "CREATE INDEX qb_matches_player_b ON qb_matches (player_b);"
            "CREATE INDEX qb_matches_running ON qb_matches (finished, next_turn);"
            "CREATE INDEX qb_matches_next_player ON qb_matches (next_player, finished);"
            "DELETE FROM schema_migrations WHERE (module = 'game' AND version = 3) OR (module = 'bot' AND version = 2)");
    });
    db_->Migrate();
    // The clock has not moved since SetUp, so the hour filled in from the stored match equals the
    // current one.
    EXPECT_EQ(db_->Exec("SELECT move_hour FROM qb_matches WHERE id = $1", {"match-1"}).front()["move_hour"].AsText(),
              core::MoveStamp(clock_.UtcNow()).substr(0, 10));
    clock_.Advance(core::kTurnAllowance + std::chrono::minutes(1));
    // Shows that the refilled hour is good enough for the sweeper to find the match.
    EXPECT_EQ(WithMatches([](MatchService& matches) { return matches.SweepOverdue(); }), 1);
}

TEST_P(TurnScripts, FinishedMatchesAreDeletedPerPlayer) {
    // A running match cannot be deleted, only a finished one.
    EXPECT_EQ(ReasonOf(alice, "delete/deleteMatch", {{"playerId", alice}, {"ownerId", alice}, {"matchId", "match-1"}}),
              Reason::WrongState);
    core::Game game = GameOf(bob);
    // The move code alone makes this a forfeit; the status stays as it was read.
    game.lastMove = "4";
    Call(bob, "update/takeTurn", TurnArgs(bob, game));
    Call(alice, "delete/deleteMatch", {{"playerId", alice}, {"ownerId", alice}, {"matchId", "match-1"}});
    // The delete hides the match from alice only, and bob still lists it.
    EXPECT_TRUE(Call(alice, "read/getPlayerGames2023")["@activeGames"].empty());
    EXPECT_EQ(Call(bob, "read/getPlayerGames2023")["@activeGames"].size(), 1u);
    EXPECT_EQ(Stored("match-1").deletedBy, bob) << "the winner's delete keeps who retired";
    EXPECT_EQ(GameOf(bob).deletedBy, bob);
    Call(bob, "delete/deleteMatch", {{"playerId", bob}, {"ownerId", alice}, {"matchId", "match-1"}});
    // Once both players have deleted it the row itself is gone, which StoredText answers with an
    // empty string.
    EXPECT_EQ(StoredText("match-1"), "");
}

TEST_P(TurnScripts, TheDrawIsRevealedOnlyToThePlayerToMoveAndOnlyOnce) {
    const std::vector<std::string> bag = {"1,10,10", "3,11,11", "0,12,12", "2,12,13"};
    Json first = Reveal(alice, 2);
    ASSERT_EQ(first["@revealedTiles"].size(), 2u);
    // Revealing takes nothing out of the bag yet, so the count stays at four until the turn is
    // played.
    EXPECT_EQ(first["@bagCount"], 4);
    // Which tiles come is up to the service's random draw, so the test only asks that they belong
    // to the bag.
    for (const auto& tile : first["@revealedTiles"])
        EXPECT_NE(std::find(bag.begin(), bag.end(), tile.get<std::string>()), bag.end()) << tile;
    const std::string afterReveal = StoredText("match-1");
    // The count may also come as text, and "2" must mean the same as the number 2.
    EXPECT_EQ(Reveal(alice, "2"), first) << "asking again answers the same tiles";
    EXPECT_EQ(StoredText("match-1"), afterReveal);
    // With two tiles shown, asking for another number is refused, so a player cannot look again
    // for a better draw.
    EXPECT_EQ(ReasonOf(alice, "update/revealTiles", {{"matchId", "match-1"}, {"count", 1}}), Reason::WrongState);
    EXPECT_EQ(ReasonOf(bob, "update/revealTiles", {{"matchId", "match-1"}, {"count", 1}}), Reason::NotYourTurn);
    EXPECT_EQ(ReasonOf(carol, "update/revealTiles", {{"matchId", "match-1"}, {"count", 1}}), Reason::NotAPlayer);
    EXPECT_EQ(StoredText("match-1"), afterReveal);

    // The shown tiles travel in alice's own record, while bob sees only that the bag still holds
    // four.
    EXPECT_EQ(Json(*GameOf(alice).bagTiles), first["@revealedTiles"]);
    EXPECT_TRUE(GameOf(bob).bagTiles->empty());
    EXPECT_EQ(GameOf(bob).bagCount, 4);

    // After the reveal only the exchange of one that draws exactly these two is accepted.
    TakeFrames();
    EXPECT_EQ(ReasonOf(alice, "update/takeTurn", TurnArgs(alice, Lay(GameOf(alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"}))),
              Reason::IllegalTurn);
    // A pass draws one tile, but two are revealed.
    EXPECT_EQ(ReasonOf(alice, "update/takeTurn", TurnArgs(alice, Drawing(GameOf(alice), first["@revealedTiles"][0]))),
              Reason::IllegalTurn);
    EXPECT_EQ(StoredText("match-1"), afterReveal);
    EXPECT_TRUE(TakeFrames().empty());

    core::Game exchange = GameOf(alice);
    // Gives back "3,1,5,4" and puts the first drawn tile on its place 3; Drawing then adds the
    // second at place 5. An exchange draws one tile more than it gives back, so the rack grows
    // from five to six.
    exchange.playerTiles->erase(std::find(exchange.playerTiles->begin(), exchange.playerTiles->end(), "3,1,5,4"));
    exchange.playerTiles->push_back("3," + first["@revealedTiles"][0].get<std::string>());
    exchange = Drawing(exchange, first["@revealedTiles"][1]);
    // Set after Drawing, which has marked the record as a pass.
    exchange.lastMove = "3";
    exchange.swaps = "1";
    exchange.bagTiles = std::vector<std::string>{"4,0,5", "4,0,99"};  // whatever the client claims
    Call(alice, "update/takeTurn", TurnArgs(alice, exchange));
    match::Match m = Stored("match-1");
    EXPECT_EQ(m.players[0].swaps, 1);
    // The turn has used up the reveal, so the next player starts without one.
    EXPECT_EQ(m.revealed, 0);
    EXPECT_EQ(m.players[0].rack.size(), 6u);
    std::vector<std::string> left = match::BagTexts(m.bag);
    std::sort(left.begin(), left.end());
    // The tile given back returns without its rack place. With the two of the four that were not
    // drawn, three are left.
    std::vector<std::string> expected = {"1,5,4"};
    for (const auto& tile : bag)
        if (tile != first["@revealedTiles"][0] && tile != first["@revealedTiles"][1]) expected.push_back(tile);
    // Both lists are sorted because the order of the bag is not part of what is tested.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected) << "the bag is rebuilt from the service's own copy";
    // Bob's frame leaves the tiles out, so he does not learn what alice drew.
    EXPECT_TRUE(TakeFrames().at(0).status["bagTiles"].empty());
}

TEST_P(TurnScripts, RevealCountsAreBoundedByTheRules) {
    struct Case {
        const char* name;
        std::function<void(match::Match&)> prepare;
        Json count;
        int reason;
    };
    auto nothing = [](match::Match&) {};
    // The largest count is 14, for thirteen tiles given back and one extra. A count of 3 gives
    // back 2, so with 12 already exchanged it would reach 14 and pass the limit of 13. A count of
    // 7 gives back 6 from a rack of 5, though the bag holds enough.
    const std::vector<Case> cases = {
        {"none", nothing, 0, Reason::BadArgument},
        {"more than an exchange of thirteen draws", nothing, 15, Reason::BadArgument},
        {"not a number", nothing, "two", Reason::BadArgument},
        {"a fraction", nothing, 1.5, Reason::BadArgument},
        {"a decimal text with a leading zero", nothing, "01", Reason::BadArgument},
        {"more than the bag holds", [](match::Match& m) { m.bag.resize(2); }, 3, Reason::IllegalTurn},
        {"past thirteen exchanged tiles", [](match::Match& m) { m.players[0].swaps = 12; }, 3, Reason::IllegalTurn},
        {"more to give back than the rack holds", nothing, 7, Reason::IllegalTurn},
        {"a full rack",
         [](match::Match& m) {
             m.players[0].rack.clear();
             // Twenty tiles fill places 0 to 19, with last fields 20 to 39 that no other tile of
             // the match uses.
             for (int place = 0; place < 20; ++place)
                 m.players[0].rack.push_back({place, 0, 1, 20 + place});
         },
         1, Reason::IllegalTurn},
    };
    const match::Match initial = Stored("match-1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db_->Exec("DELETE FROM qb_matches WHERE id = $1", {"match-1"});
        match::Match m = initial;
        for (const auto& tile : BagTiles({"0,9,60", "1,9,61", "2,9,62"})) m.bag.push_back(tile);  // seven in the bag
        // Runs after the bag has been filled up, since one case cuts the bag down to two tiles.
        c.prepare(m);
        PutMatch(m);
        const std::string before = StoredText("match-1");
        EXPECT_EQ(ReasonOf(alice, "update/revealTiles", {{"matchId", "match-1"}, {"count", c.count}}), c.reason);
        EXPECT_EQ(StoredText("match-1"), before);
    }
}

TEST_P(TurnScripts, APassMustDrawTheRevealedTile) {
    Json revealed = Reveal(alice, 1);
    const std::string shown = revealed["@revealedTiles"][0];
    const std::string before = StoredText("match-1");
    // The bag's other tiles, one from alice's own rack and one that exists nowhere. The list holds
    // the whole bag because the shown tile is not known beforehand; it is skipped below.
    for (const std::string other : {"1,10,10", "3,11,11", "0,12,12", "2,12,13", "4,0,5", "4,0,105"}) {
        if (other == shown) continue;
        SCOPED_TRACE(other);
        EXPECT_EQ(ReasonOf(alice, "update/takeTurn", TurnArgs(alice, Drawing(GameOf(alice), other))),
                  Reason::IllegalTurn);
        EXPECT_EQ(StoredText("match-1"), before);
    }
    Call(alice, "update/takeTurn", TurnArgs(alice, Drawing(GameOf(alice), shown)));
    EXPECT_EQ(Stored("match-1").bag.size(), 3u);
    // Places 0 to 4 were taken, so the drawn tile sits at place 5 as the last of the rack.
    EXPECT_EQ(core::FormatPlacedTile(Stored("match-1").players[0].rack.back()), "5," + shown);
}

TEST_P(TurnScripts, ATurnOnAnOverdueMatchSettlesItAndIsRefused) {
    // The lay is made up in time and legal; only its arrival is late.
    core::Game lay = Lay(GameOf(alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"});
    clock_.Advance(std::chrono::hours(73) + std::chrono::minutes(1));
    TakeFrames();
    // The call fails and yet the time-out must stay stored, so the settlement has to be committed
    // before the refusal is thrown.
    EXPECT_EQ(ReasonOf(alice, "update/takeTurn", TurnArgs(alice, lay)), Reason::MatchOver);
    match::Match m = Stored("match-1");
    EXPECT_EQ(m.players[0].status, "ranOut");
    EXPECT_EQ(m.players[1].status, "ranOut");
    EXPECT_TRUE(m.board.empty()) << "the late lay is not stored";
    EXPECT_EQ(Call(bob, "read/getInitialDataNew")["@rankPoints"][0], 26);
    EXPECT_EQ(StatsOf()["timedOut"], 1);
    // Frames of a refused call are sent only for committed work, so these two also show that the
    // settlement was committed.
    EXPECT_EQ(TakeFrames().size(), 2u) << "both players learn of the time-out";
    const std::string settled = StoredText("match-1");
    EXPECT_EQ(ReasonOf(alice, "update/revealTiles", {{"matchId", "match-1"}, {"count", 1}}), Reason::MatchOver);
    EXPECT_EQ(ReasonOf(alice, "update/takeTurn", TurnArgs(alice, lay)), Reason::MatchOver);
    EXPECT_EQ(StoredText("match-1"), settled);
    // Later calls on the settled match are refused without counting it again.
    EXPECT_EQ(StatsOf()["timedOut"], 1);
}

TEST_P(TurnScripts, AnOverdueRevealSettlesTheMatchToo) {
    clock_.Advance(std::chrono::hours(74));
    // The draw is refused, but the attempt ends the match just as a late turn does.
    EXPECT_EQ(ReasonOf(alice, "update/revealTiles", {{"matchId", "match-1"}, {"count", 1}}), Reason::MatchOver);
    EXPECT_EQ(Stored("match-1").players[0].status, "ranOut");
}

TEST_P(TurnScripts, CompletingATimedOutMatchTwiceSettlesItOnce) {
    clock_.Advance(std::chrono::hours(74));
    const Json args = {{"ownerId", alice}, {"matchId", "match-1"}, {"playerId", bob}};
    Call(bob, "update/completeMatch", args);
    const std::string settled = StoredText("match-1");
    const Json points = Call(bob, "read/getInitialDataNew")["@rankPoints"];
    const Json stats = StatsOf();
    EXPECT_EQ(stats["played"], 1);
    EXPECT_EQ(stats["timedOut"], 1);
    TakeFrames();
    Call(bob, "update/completeMatch", args);
    // Alice repeats the call with the same arguments, so neither player can settle the match a
    // second time.
    Call(alice, "update/completeMatch", args);
    EXPECT_EQ(StoredText("match-1"), settled);
    EXPECT_EQ(Call(bob, "read/getInitialDataNew")["@rankPoints"], points);
    EXPECT_EQ(StatsOf(), stats);
    EXPECT_TRUE(TakeFrames().empty());
}

TEST_P(TurnScripts, ALossEndsTheWinningStreak) {
    match::Match m = Stored("match-1");
    m.players[0].rack = RackTiles({"0,0,1,1", "1,0,2,2", "2,0,3,3"});
    m.bag.push_back(core::ParseBagTile("1,5,4"));
    m.bag.push_back(core::ParseBagTile("4,0,5"));
    // Stores a copy of the match under its own id and lets alice either win it in one lay or
    // forfeit it, so the order of the calls below is the order of her results.
    auto play = [&](const std::string& id, bool win) {
        m.id = id;
        PutMatch(m);
        core::Game game = core::GameFromJson(Call(alice, "read/getGameData", {{"matchId", id}})["@thisMatch"]);
        if (win) {
            game = Lay(game, {"0,0,1,1", "1,0,2,2", "2,0,3,3"});
        } else {
            game.lastMove = "4";
        }
        Json args = TurnArgs(alice, game);
        args["matchId"] = Json(id).dump();
        Call(alice, "update/takeTurn", args);
    };
    play("win-1", true);
    play("win-2", true);
    play("loss", false);
    play("win-3", true);
    EXPECT_TRUE(Call(alice, "read/getInitialDataNew")["@playerAchivements"]["data"]["achievements"].empty())
        << "two wins, a loss and a win are no three in a row";
}

// Two submits of one turn that both read the match before either writes: the versioned
// write lets one through and answers the other 409. On PostgreSQL both transactions run side
// by side up to the write; SQLite runs them one after the other, so the second reads the
// first's result.
TEST_P(TurnScripts, TheLoserOfARealRaceIsAnswered409) {
    // Shared by both submitting threads: each judge call counts itself in and then waits for the
    // other, so that both have read the match before either writes.
    struct Gate {
        std::mutex mutex;
        std::condition_variable arrived;
        int waiting = 0;
    };
    auto gate = std::make_shared<Gate>();
    match::BoardJudge judge = [gate](const std::vector<core::PlacedTile>&) {
        // The wait releases this lock, which is what lets the second submit in to raise the count.
        std::unique_lock lock(gate->mutex);
        ++gate->waiting;
        gate->arrived.notify_all();
        // Not an assertion: when the other submit cannot get this far (SQLite) the wait ends.
        gate->arrived.wait_for(lock, std::chrono::seconds(1), [&] { return gate->waiting >= 2; });
        return true;
    };
    // Must come before the threads start, as it replaces the registry that both of them use.
    UseRuntime(std::make_unique<GameRuntime>(42, SettingOverrides{}, judge));
    // Built once, so both submits rest on the same version of the match.
    const Json args = TurnArgs(alice, Lay(GameOf(alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"}));
    TakeFrames();
    auto submit = [&] { return ReasonOf(alice, "update/takeTurn", args); };
    // The launch policy forces real threads; the default may defer both calls until get and run
    // them in turn.
    auto first = std::async(std::launch::async, submit);
    auto second = std::async(std::launch::async, submit);
    std::vector<int> reasons = {first.get(), second.get()};
    // Either submit may win, so the reasons are sorted to bring the success, 0, to the front.
    std::sort(reasons.begin(), reasons.end());
    EXPECT_EQ(reasons[0], 0);
    if (GetParam() == store::Engine::Postgres) {
        EXPECT_EQ(reasons[1], Reason::Conflict);
    } else {
        EXPECT_EQ(reasons[1], Reason::NotYourTurn);
    }
    EXPECT_EQ(Stored("match-1").version, 2);
    EXPECT_EQ(Stored("match-1").board.size(), 3u);
    // Only the submit that was stored tells bob; the loser sends nothing.
    EXPECT_EQ(TakeFrames().size(), 1u);
}

// A commit that fails (here a deferred constraint that a trigger breaks) must send nothing:
// the frames wait for the commit.
TEST_P(TurnScripts, ACommitThatFailsSendsNoFrame) {
    if (GetParam() == store::Engine::Postgres) {
        // The trigger inserts a reference to a parent that does not exist. Because the constraint
        // is deferred, the update itself succeeds and the error comes only at the commit, when the
        // frames are already queued.
        db_->Transact([](store::Tx& tx) {
            tx.ExecScript(
                "CREATE TABLE qb_test_parent (id TEXT PRIMARY KEY);"
                "CREATE TABLE qb_test_guard (ref TEXT REFERENCES qb_test_parent (id) DEFERRABLE INITIALLY DEFERRED);"
                "CREATE FUNCTION qb_test_break() RETURNS trigger AS $$ BEGIN "
                "INSERT INTO qb_test_guard VALUES ('missing'); RETURN NEW; END $$ LANGUAGE plpgsql;"
                "CREATE TRIGGER qb_test_fail AFTER UPDATE ON qb_matches FOR EACH ROW EXECUTE FUNCTION qb_test_break();");
        });
    } else {
        db_->Transact([](store::Tx& tx) {
            tx.ExecScript(
                "CREATE TABLE qb_test_parent (id TEXT PRIMARY KEY);"
                "CREATE TABLE qb_test_guard (ref TEXT REFERENCES qb_test_parent (id) DEFERRABLE INITIALLY DEFERRED);"
                "CREATE TRIGGER qb_test_fail AFTER UPDATE ON qb_matches BEGIN "
                "INSERT INTO qb_test_guard VALUES ('missing'); END;");
        });
    }
    const std::string before = StoredText("match-1");
    TakeFrames();
    const Json lay = TurnArgs(alice, Lay(GameOf(alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"}));
    // The type of the error depends on the engine, so any exception will do.
    EXPECT_ANY_THROW(Call(alice, "update/takeTurn", lay));
    EXPECT_TRUE(TakeFrames().empty());
    EXPECT_EQ(StoredText("match-1"), before);
    // The sweeper runs outside a call, so its path from commit to frames is checked separately.
    clock_.Advance(std::chrono::hours(74));
    EXPECT_ANY_THROW(WithMatches([](MatchService& matches) { return matches.SweepOverdue(); }));
    EXPECT_TRUE(TakeFrames().empty());
}

TEST_P(TurnScripts, StaleVersionLosesTheWrite) {
    match::Match m = Stored("match-1");
    // The record carries the version to be written, while the argument 1 is the version the row
    // must still have.
    m.version = 2;
    bool first = db_->Transact([&](store::Tx& tx) { return MatchStore::Update(tx, m, 1, 0); });
    // The first write left the row at version 2, so this one matches nothing and answers false
    // instead of throwing.
    bool second = db_->Transact([&](store::Tx& tx) { return MatchStore::Update(tx, m, 1, 0); });
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

// A swap count written with a leading zero is refused as a tile text with one would be; asking to
// draw from an empty bag says that the bag holds nothing.
TEST_P(TurnScripts, PassesWithAnEmptyBagOrAPaddedSwapCountAreRefused) {
    // Kept from before the reveal in PassOf, so the second half can put back a match without one.
    const match::Match initial = Stored("match-1");
    core::Game padded = PassOf(alice);
    // Worth 0 as a number, so only the way it is written can be the reason for the refusal.
    padded.swaps = "00";
    // Taken after the reveal, which has changed the row already.
    const std::string before = StoredText("match-1");
    EXPECT_EQ(ReasonOf(alice, "update/takeTurn", TurnArgs(alice, padded)), Reason::BadArgument);
    EXPECT_EQ(StoredText("match-1"), before);

    db_->Exec("DELETE FROM qb_matches WHERE id = $1", {"match-1"});
    match::Match m = initial;
    m.bag.clear();
    PutMatch(m);
    try {
        Reveal(alice, 1);
        // Reached only when the reveal does not throw; without it the test would pass silently.
        ADD_FAILURE() << "a draw from an empty bag was revealed";
    } catch (const ScriptFailure& failure) {
        EXPECT_EQ(failure.ReasonCode(), Reason::IllegalTurn);
        // The wording of the message is part of the check, so changing it in the service breaks
        // this test.
        EXPECT_NE(std::string(failure.what()).find("holds only 0 tiles"), std::string::npos) << failure.what();
    }
}

// A lay changes no exchange count: after thirteen exchanged tiles the player lays, whatever
// count the client's record carries, and may still exchange none.
TEST_P(TurnScripts, ALayAfterThirteenExchangesKeepsTheCount) {
    match::Match m = Stored("match-1");
    db_->Exec("DELETE FROM qb_matches WHERE id = $1", {"match-1"});
    m.players[0].swaps = 13;
    PutMatch(m);
    core::Game lay = Lay(GameOf(alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"});
    // The client claims fewer exchanges than it has made; were this stored, the limit of thirteen
    // could be started over.
    lay.swaps = "0";
    Call(alice, "update/takeTurn", TurnArgs(alice, lay));
    EXPECT_EQ(Stored("match-1").players[0].swaps, 13);
    EXPECT_EQ(GameOf(alice).swaps, "13");
    core::Game bobs = PassOf(bob);
    // Bob's pass hands the turn back to alice, without which her draw would be refused for not
    // being her turn.
    Call(bob, "update/takeTurn", TurnArgs(bob, bobs));
    // Two tiles mean giving one back, which would make 14. A single tile would be a plain pass.
    EXPECT_EQ(ReasonOf(alice, "update/revealTiles", {{"matchId", "match-1"}, {"count", 2}}), Reason::IllegalTurn)
        << "no tile is left to exchange";
}

// A versioned write that matches no row (here a trigger makes every update of the match skip
// its row) is refused as a lost race, never answered as stored.
TEST_P(TurnScripts, AWriteThatMatchesNoRowIsRefused) {
    if (GetParam() == store::Engine::Postgres) {
        // On PostgreSQL a row trigger that returns NULL before the update makes it skip the row
        // without an error, so the row count alone tells that nothing was written.
        db_->Transact([](store::Tx& tx) {
            tx.ExecScript("CREATE FUNCTION qb_test_skip() RETURNS trigger AS $$ BEGIN RETURN NULL; END $$ LANGUAGE plpgsql;"
                          "CREATE TRIGGER qb_test_skip BEFORE UPDATE ON qb_matches FOR EACH ROW EXECUTE FUNCTION qb_test_skip();");
        });
    } else {
        db_->Transact([](store::Tx& tx) {
            // RAISE(IGNORE) does the same on SQLite: the update of the row is dropped and no error
            // is raised.
            tx.ExecScript("CREATE TRIGGER qb_test_skip BEFORE UPDATE ON qb_matches BEGIN SELECT RAISE(IGNORE); END;");
        });
    }
    const std::string before = StoredText("match-1");
    TakeFrames();
    EXPECT_EQ(ReasonOf(alice, "update/takeTurn", TurnArgs(alice, Lay(GameOf(alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"}))),
              Reason::Conflict);
    // A reveal also writes the match under its version, so it must notice the skipped row too.
    EXPECT_EQ(ReasonOf(alice, "update/revealTiles", {{"matchId", "match-1"}, {"count", 1}}), Reason::Conflict);
    EXPECT_EQ(StoredText("match-1"), before);
    EXPECT_TRUE(TakeFrames().empty()) << "nothing stored, nothing told";
}

// A reveal is a change of the match: its version rises, so a turn checked on the match as it was
// before the reveal cannot be written over it. The reveal comes while the turn is being checked
// (from the board judge), after the check read the match and before the turn's write.
TEST_P(TurnScripts, ATurnCheckedBeforeARevealIsNotWrittenOverIt) {
    // Counts the judge's calls, so that the reveal is made during exactly one of them and not
    // again when the turn is checked once more.
    int judged = 0;
    // SQLite checks first on the match as remembered (made stale below, so that check stores
    // nothing) and then on a read snapshot: the reveal comes during the snapshot's check.
    const int revealAt = GetParam() == store::Engine::Sqlite ? 2 : 1;
    match::BoardJudge judge = [&](const std::vector<core::PlacedTile>&) {
        // On a thread of its own, as another request would come: transactions do not nest.
        if (++judged == revealAt)
            std::async(std::launch::async, [&] { Call(alice, "update/revealTiles", {{"matchId", "match-1"}, {"count", 1}}); })
                .get();
        return true;
    };
    UseRuntime(std::make_unique<GameRuntime>(42, SettingOverrides{}, judge));
    // Read before the row is touched below, so the turn itself is built on the match at its first
    // version.
    const Json lay = TurnArgs(alice, Lay(GameOf(alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"}));
    if (GetParam() == store::Engine::Sqlite)  // the same match, written with a space more
        db_->Exec("UPDATE qb_matches SET data = data || ' ' WHERE id = $1", {"match-1"});
    TakeFrames();
    const int reason = ReasonOf(alice, "update/takeTurn", lay);
    // Both are right refusals: the versioned write finds a newer version, or a fresh check finds a
    // revealed tile that this lay does not draw.
    EXPECT_TRUE(reason == Reason::Conflict || reason == Reason::IllegalTurn) << reason;
    match::Match m = Stored("match-1");
    EXPECT_EQ(m.revealed, 1) << "the reveal stands";
    EXPECT_TRUE(m.board.empty()) << "the turn was not written over it";
    // Still the five tiles dealt: none laid, and the revealed one not yet taken.
    EXPECT_EQ(m.players[0].rack.size(), 5u);
    // Makes sure the check really got as far as the reveal.
    EXPECT_GE(judged, revealAt);
}

// Runs every test above once per engine; the PostgreSQL runs skip themselves when no test database
// is configured.
QUIBBIX_SCRIPT_ENGINES(TurnScripts);

}  // namespace
}  // namespace server::scripts::testing
