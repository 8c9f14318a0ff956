// Turns through "update/takeTurn" against a stored match whose tiles the test fixes.
#include <algorithm>
#include <functional>

#include "ScriptHarness.h"
#include "core/Game.h"
#include "core/TimeStamps.h"
#include "server/scripts/MatchService.h"

namespace server::scripts::testing {
namespace {

class TurnScripts : public ScriptTest {
public:
    void SetUp() override {
        ScriptTest::SetUp();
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
        m.nextTurn = core::MoveStamp(clock_.UtcNow());
        m.saveId = 14;
        m.players[0].id = alice;
        m.players[0].name = "Alice";
        m.players[0].rack = {"0,0,1,1", "1,0,2,2", "2,0,3,3", "3,1,5,4", "4,4,0,5"};
        m.players[1].id = bob;
        m.players[1].name = "Bob";
        m.players[1].rack = {"0,2,7,6", "1,2,8,7", "2,2,9,8", "3,3,4,9"};
        m.bag = {"1,10,10", "3,11,11", "0,12,12", "2,12,13"};
        PutMatch(m);
    }

    core::Game GameOf(const std::string& who) {
        return core::GameFromJson(Call(who, "read/getGameData", {{"matchId", "match-1"}})["@thisMatch"]);
    }

    Json TurnArgs(const std::string& who, const core::Game& game) {
        return {{"playerId", Json(who).dump()},
                {"ownerId", Json(alice).dump()},
                {"matchId", Json("match-1").dump()},
                {"gameData", core::ToJsonText(game)}};
    }

    // What the client sends after laying `laid` (rack places) onto board places from 100 on.
    static core::Game Lay(core::Game game, const std::vector<std::string>& laid, int firstPlace = 100) {
        game.oldBoardTiles = game.boardTiles;
        int place = firstPlace;
        for (const auto& text : laid) {
            game.playerTiles->erase(std::find(game.playerTiles->begin(), game.playerTiles->end(), text));
            game.boardTiles->push_back(std::to_string(place++) + text.substr(text.find(',')));
        }
        game.lastMove = "1";
        game.status = game.playerTiles->empty() ? "closed" : "open";
        return game;
    }

    std::string alice, bob, carol;
};

TEST_P(TurnScripts, AcceptedLayIsStoredAndPassedToTheOpponent) {
    core::Game game = Lay(GameOf(alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"});
    TakeFrames();
    Json reply = Call(alice, "update/takeTurn", TurnArgs(alice, game));
    EXPECT_EQ(reply["version"], 2);
    core::Game bobs = GameOf(bob);
    EXPECT_EQ(bobs.boardTiles, (std::vector<std::string>{"100,0,1,1", "101,0,2,2", "102,0,3,3"}));
    EXPECT_EQ(bobs.newTiles, bobs.boardTiles);
    EXPECT_EQ(bobs.whosTurn, bob);
    EXPECT_EQ(bobs.oppTileSum, "20");
    auto frames = TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].to, bob);
    EXPECT_EQ(frames[0].operation, "SUBMIT_TURN");
    EXPECT_EQ(frames[0].status["playerTiles"][bob].size(), 4u);
    EXPECT_TRUE(frames[0].status["playerTiles"][alice].empty());
    EXPECT_EQ(frames[0].status["lastMove"], "1");
}

TEST_P(TurnScripts, OpponentTilesInAPassAreIgnored) {
    core::Game game = GameOf(alice);
    game.oldBoardTiles = game.boardTiles;
    game.playerTiles->push_back("5,1,10,10");
    game.bagTiles->erase(game.bagTiles->begin());
    game.oppTiles = std::vector<std::string>{"0,0,13,50", "1,4,0,51"};
    game.lastMove = "2";
    Call(alice, "update/takeTurn", TurnArgs(alice, game));
    EXPECT_EQ(Stored("match-1").players[1].rack, (std::vector<std::string>{"0,2,7,6", "1,2,8,7", "2,2,9,8", "3,3,4,9"}));
    EXPECT_EQ(Stored("match-1").players[0].rack.size(), 6u);
}

// Each case prepares what it needs, then names who submits what; the refusal must leave the
// stored match exactly as it was.
struct Refusal {
    const char* name;
    std::function<std::pair<std::string, core::Game>(TurnScripts&)> prepare;
    int reason;
};

TEST_P(TurnScripts, RefusedTurnsLeaveTheStoredMatchByteForByteUnchanged) {
    const match::Match initial = Stored("match-1");
    const std::vector<Refusal> cases = {
        {"wrong player",
         [](TurnScripts& t) {
             return std::pair{t.bob, Lay(t.GameOf(t.bob), {"0,2,7,6", "1,2,8,7", "2,2,9,8"})};
         },
         Reason::NotYourTurn},
        {"not a player of the match",
         [](TurnScripts& t) {
             return std::pair{t.carol, Lay(t.GameOf(t.alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"})};
         },
         Reason::NotAPlayer},
        {"a tile conjured",
         [](TurnScripts& t) {
             core::Game g = Lay(t.GameOf(t.alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"});
             g.playerTiles->push_back("9,0,13,99");
             return std::pair{t.alice, g};
         },
         Reason::IllegalTurn},
        {"a tile lost",
         [](TurnScripts& t) {
             core::Game g = Lay(t.GameOf(t.alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"});
             g.playerTiles->erase(g.playerTiles->begin());
             return std::pair{t.alice, g};
         },
         Reason::IllegalTurn},
        {"own tiles put into oppTiles",
         [](TurnScripts& t) {
             core::Game g = Lay(t.GameOf(t.alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"});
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
             core::Game stale = t.GameOf(t.bob);
             t.Call(t.alice, "update/takeTurn",
                    t.TurnArgs(t.alice, Lay(t.GameOf(t.alice), {"0,0,1,1", "1,0,2,2", "2,0,3,3"})));
             return std::pair{t.bob, Lay(stale, {"0,2,7,6", "1,2,8,7", "2,2,9,8"}, 120)};
         },
         Reason::OutOfDate},
        {"gameData that is no record",
         [](TurnScripts& t) {
             core::Game g = t.GameOf(t.alice);
             g.boardTiles = std::vector<std::string>{"x"};
             return std::pair{t.alice, g};
         },
         Reason::BadArgument},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db_->Exec("DELETE FROM qb_matches WHERE id = $1", {"match-1"});
        PutMatch(initial);
        auto [who, game] = c.prepare(*this);
        const std::string before = StoredText("match-1");
        TakeFrames();
        EXPECT_EQ(ReasonOf(who, "update/takeTurn", TurnArgs(who, game)), c.reason);
        EXPECT_EQ(StoredText("match-1"), before);
        EXPECT_TRUE(TakeFrames().empty());
    }
}

TEST_P(TurnScripts, EmptyingTheRackWinsAndMovesThePointsOnEveryBoard) {
    match::Match m = Stored("match-1");
    db_->Exec("DELETE FROM qb_matches WHERE id = $1", {"match-1"});
    m.players[0].rack = {"0,0,1,1", "1,0,2,2", "2,0,3,3"};
    m.bag.push_back("1,5,4");
    m.bag.push_back("4,0,5");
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
    EXPECT_EQ(Call(alice, "read/getInitialDataNew")["@rankPoints"], Json::parse("[28,28,28,28]"));
    EXPECT_EQ(Call(bob, "read/getInitialDataNew")["@rankPoints"], Json::parse("[-28,-28,-28,-28]"));
    EXPECT_EQ(Call(carol, "read/getInitialDataNew")["@rankPoints"], Json::parse(R"(["---","---","---","---"])"));

    Json aliceGame = Call(alice, "read/getPlayerGames2023")["@activeGames"][0];
    EXPECT_EQ(aliceGame["won"], true);
    EXPECT_EQ(aliceGame["points"], 28);
    Json bobGame = Call(bob, "read/getPlayerGames2023")["@activeGames"][0];
    EXPECT_EQ(bobGame["won"], false);
    EXPECT_EQ(bobGame["oppPoints"], "28");

    Json stats = Call(carol, "admin/getStatistics", Json::object(), true);
    EXPECT_EQ(stats["played"], 1);
    EXPECT_EQ(stats["random"], 1);
    EXPECT_EQ(stats["randomPercentage"], 100);
    EXPECT_EQ(stats["averagePoints"], "28.0");

    const std::string closed = StoredText("match-1");
    Call(bob, "update/completeMatch", {{"ownerId", alice}, {"matchId", "match-1"}, {"playerId", bob}});
    EXPECT_EQ(StoredText("match-1"), closed);
    EXPECT_EQ(ReasonOf(alice, "update/takeTurn", TurnArgs(alice, GameOf(alice))), Reason::MatchOver);
}

TEST_P(TurnScripts, ThreeWinsInARowGrantRowThree) {
    match::Match m = Stored("match-1");
    m.players[0].rack = {"0,0,1,1", "1,0,2,2", "2,0,3,3"};
    m.bag.push_back("1,5,4");
    m.bag.push_back("4,0,5");
    auto winOnce = [&](const std::string& id) {
        m.id = id;
        PutMatch(m);
        core::Game game =
            core::GameFromJson(Call(alice, "read/getGameData", {{"matchId", id}})["@thisMatch"]);
        game = Lay(game, {"0,0,1,1", "1,0,2,2", "2,0,3,3"});
        Json args = TurnArgs(alice, game);
        args["matchId"] = Json(id).dump();
        Call(alice, "update/takeTurn", args);
    };
    auto achievements = [&](const std::string& who) {
        return Call(who, "read/getInitialDataNew")["@playerAchivements"]["data"]["achievements"];
    };
    winOnce("win-1");
    winOnce("win-2");
    EXPECT_TRUE(achievements(alice).empty());
    winOnce("win-3");
    EXPECT_EQ(achievements(alice), Json::parse(R"([{"id":"row3","status":"AWARDED"}])"));
    EXPECT_TRUE(achievements(bob).empty());
}

TEST_P(TurnScripts, ForfeitCostsFiftyAndTellsTheOpponent) {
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
    EXPECT_EQ(Call(bob, "read/getInitialDataNew")["@rankPoints"][1], -50);
    EXPECT_EQ(Call(alice, "read/getInitialDataNew")["@rankPoints"][1], 50);
}

TEST_P(TurnScripts, OverdueMatchIsSettledAgainstThePlayerToMove) {
    clock_.Advance(std::chrono::hours(72));
    Call(bob, "update/completeMatch", {{"ownerId", alice}, {"matchId", "match-1"}, {"playerId", bob}});
    EXPECT_EQ(GameOf(alice).status, "open") << "72 hours are still within the allowance";
    clock_.Advance(std::chrono::hours(1) + std::chrono::minutes(1));
    Json games = Call(alice, "read/getPlayerGames2023");
    EXPECT_EQ(games["@activeGames"][0]["status"], "ranOut");
    EXPECT_EQ(games["@activeGames"][0]["won"], false);
    EXPECT_EQ(games["@activeGames"][0]["points"], 26);
    EXPECT_EQ(Call(bob, "read/getInitialDataNew")["@rankPoints"][0], 26);
    EXPECT_EQ(Call(carol, "admin/getStatistics", Json::object(), true)["timedOut"], 1);
    auto frames = TakeFrames();
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const Frame& f) { return f.operation == "COMPLETE_MATCH"; }),
              2);
}

TEST_P(TurnScripts, SweeperSettlesOverdueMatchesNobodyLooksAt) {
    clock_.Advance(std::chrono::hours(74));
    EXPECT_EQ(MatchService(*env_).SweepOverdue(), 1);
    EXPECT_EQ(Stored("match-1").players[1].status, "ranOut");
    EXPECT_EQ(MatchService(*env_).SweepOverdue(), 0);
}

TEST_P(TurnScripts, FinishedMatchesAreDeletedPerPlayer) {
    EXPECT_EQ(ReasonOf(alice, "delete/deleteMatch", {{"playerId", alice}, {"ownerId", alice}, {"matchId", "match-1"}}),
              Reason::WrongState);
    core::Game game = GameOf(bob);
    game.lastMove = "4";
    Call(bob, "update/takeTurn", TurnArgs(bob, game));
    Call(alice, "delete/deleteMatch", {{"playerId", alice}, {"ownerId", alice}, {"matchId", "match-1"}});
    EXPECT_TRUE(Call(alice, "read/getPlayerGames2023")["@activeGames"].empty());
    EXPECT_EQ(Call(bob, "read/getPlayerGames2023")["@activeGames"].size(), 1u);
    Call(bob, "delete/deleteMatch", {{"playerId", bob}, {"ownerId", alice}, {"matchId", "match-1"}});
    EXPECT_EQ(StoredText("match-1"), "");
}

TEST_P(TurnScripts, StaleVersionLosesTheWrite) {
    match::Match m = Stored("match-1");
    m.version = 2;
    bool first = db_->Transact([&](store::Tx& tx) { return MatchStore::Update(tx, m, 1, 0); });
    bool second = db_->Transact([&](store::Tx& tx) { return MatchStore::Update(tx, m, 1, 0); });
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

// A pass the rules cannot allow says why; a count written with a leading zero is refused as a
// tile text with one would be.
TEST_P(TurnScripts, PassesWithAnEmptyBagOrAPaddedSwapCountAreRefused) {
    const std::string before = StoredText("match-1");
    core::Game padded = GameOf(alice);
    padded.playerTiles->push_back("9," + padded.bagTiles->front());
    padded.bagTiles->erase(padded.bagTiles->begin());
    padded.lastMove = "2";
    padded.swaps = "00";
    EXPECT_EQ(ReasonOf(alice, "update/takeTurn", TurnArgs(alice, padded)), Reason::BadArgument);
    EXPECT_EQ(StoredText("match-1"), before);

    match::Match m = Stored("match-1");
    m.bag.clear();
    m.version += 1;
    db_->Transact([&](store::Tx& tx) { ASSERT_TRUE(MatchStore::Update(tx, m, m.version - 1, 0)); });
    core::Game pass = GameOf(alice);
    pass.lastMove = "2";
    try {
        Call(alice, "update/takeTurn", TurnArgs(alice, pass));
        ADD_FAILURE() << "a pass with an empty bag was accepted";
    } catch (const ScriptFailure& failure) {
        EXPECT_EQ(failure.ReasonCode(), Reason::IllegalTurn);
        EXPECT_NE(std::string(failure.what()).find("bag is empty"), std::string::npos) << failure.what();
    }
}

QUIBBIX_SCRIPT_ENGINES(TurnScripts);

}  // namespace
}  // namespace server::scripts::testing
