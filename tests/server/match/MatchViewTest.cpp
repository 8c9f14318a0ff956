/*
 * Checks what each player is shown of a match, as a full game, a status object and a short
 * summary. Every test builds its own small match, changes it if needed, and asks for the view of a
 * named player. The recurring rule is that a viewer gets their own rack but just the sum of the
 * other's, and that bag tiles appear only for the player to move. The later tests end the match
 * first and then look at the points, the winner and the status.
 */
#include "server/match/MatchView.h"

#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "server/match/MatchEnding.h"

namespace server::match {
namespace {

using Json = nlohmann::ordered_json;

TEST(MatchView, GameIsWrittenFromTheViewersSideWithoutTheOpponentsRack) {
    Match m = testing::SmallMatch();
    core::Game bob = GameFor(m, "bob");
    EXPECT_EQ(bob.playerTiles, PlacedTexts(m.players[1].rack));
    EXPECT_EQ(bob.oppTiles, std::vector<std::string>{});
    EXPECT_EQ(bob.oppId, "alice");
    EXPECT_EQ(bob.oppName, "Alice");
    // Sums are text. Bob holds 9 + 9 = 18, and alice 4 + 5 + 7 plus 15 for her joker, which makes
    // 31.
    EXPECT_EQ(bob.playerTileSum, "18");
    EXPECT_EQ(bob.oppTileSum, "31");
    EXPECT_EQ(bob.whosTurn, "alice");
    EXPECT_EQ(bob.boardTiles, PlacedTexts(m.board));
    EXPECT_EQ(bob.bagTiles, std::vector<std::string>{}) << "the bag is never shown";
    EXPECT_EQ(bob.bagCount, 3);
    EXPECT_EQ(bob.saveId, 107);
    EXPECT_EQ(bob.gameState, "accepted");
    core::Game alice = GameFor(m, "alice");
    EXPECT_EQ(alice.oppToken, std::vector<std::string>{"push-bob"});
    EXPECT_EQ(alice.oppLanguage, "da");
}

TEST(MatchView, StatusObjectKeysBothPlayersButCarriesOnlyTheRecipientsRack) {
    Match m = testing::SmallMatch();
    auto status = StatusFor(m, "bob");
    EXPECT_EQ(status["playerTiles"]["bob"], PlacedTexts(m.players[1].rack));
    // The key must be checked before it is indexed: operator[] on a non-const tree adds a missing
    // key as null, and null also counts as empty, so the next line alone would pass without the
    // entry.
    ASSERT_TRUE(status["playerTiles"].contains("alice"));
    EXPECT_TRUE(status["playerTiles"]["alice"].empty());
    EXPECT_EQ(status["playerStats"]["alice"]["tileSum"], "31");
    EXPECT_EQ(status["playerStats"]["bob"]["lang"], "da");
    EXPECT_EQ(status["tableTiles"], PlacedTexts(m.board));
    EXPECT_EQ(status["nextPlayer"], "alice");
    EXPECT_EQ(status["whosTurn"], "alice");
    EXPECT_EQ(status["gameState"], "accepted");
    EXPECT_TRUE(status["bagTiles"].empty());
    EXPECT_EQ(status["bagCount"], 3);
}

TEST(MatchView, StatusTextKeepsItsMembersInOrder) {
    Match m = testing::SmallMatch();
    // With one tile revealed and alice to move, her text lists just the first bag tile, "1,1,10",
    // while bagCount still reports all 3.
    m.revealed = 1;
    // What the opponent's socket is sent, byte for byte.
    const std::string expected =
        R"({"gameState":"accepted","playerTiles":{"alice":["0,0,4,4","1,0,5,5","2,1,7,6","3,4,0,7"],"bob":[]},)"
        R"("playerStats":{"alice":{"status":"open","tileSum":"31","name":"Alice","country":"","lang":"","picture":""},)"
        R"("bob":{"status":"open","tileSum":"18","name":"Bob","country":"","lang":"da","picture":""}},)"
        R"("bagTiles":["1,1,10"],"bagCount":3,"tableTiles":["16,0,1,1","17,0,2,2","18,0,3,3"],"oldTableTiles":[],)"
        R"("newTiles":["16,0,1,1","17,0,2,2","18,0,3,3"],"nextPlayer":"alice","whosTurn":"alice",)"
        R"("nextTurn":"20260101120000","lastMove":"1","deletedBy":"","owner":"alice","friendsId":""})";
    EXPECT_EQ(StatusFor(m, "alice").dump(), expected);
}

TEST(MatchView, OnlyThePlayerToMoveSeesTheTilesRevealedForTheDraw) {
    Match m = testing::SmallMatch();
    m.revealed = 2;
    EXPECT_EQ(GameFor(m, "alice").bagTiles, (std::vector<std::string>{"1,1,10", "2,2,11"}));
    EXPECT_EQ(GameFor(m, "bob").bagTiles, std::vector<std::string>{});
    EXPECT_EQ(StatusFor(m, "alice")["bagTiles"], Json::parse(R"(["1,1,10","2,2,11"])"));
    EXPECT_TRUE(StatusFor(m, "bob")["bagTiles"].empty());
    // Ending the match hides the revealed tiles from both players, including alice, who could see
    // two of them a moment ago.
    EndByForfeit(m, "alice");
    EXPECT_EQ(GameFor(m, "bob").bagTiles, std::vector<std::string>{});
    EXPECT_EQ(GameFor(m, "alice").bagTiles, std::vector<std::string>{});
}

TEST(MatchView, SummaryReportsPointsOnlyOnceTheMatchIsOver) {
    Match m = testing::SmallMatch();
    EXPECT_EQ(GameSmallFor(m, "alice").oppPoints, "0");
    EXPECT_TRUE(GameSmallFor(m, "alice").isRunning);
    // The id passed is the winner's. Bob wins the 31 left in alice's rack, and her summary carries
    // that amount twice, as a number in points and as text in oppPoints.
    EndByEmptyRack(m, "bob");
    core::GameSmall alice = GameSmallFor(m, "alice");
    EXPECT_FALSE(alice.isRunning);
    EXPECT_FALSE(alice.won);
    EXPECT_EQ(alice.points, 31);
    EXPECT_EQ(alice.oppPoints, "31");
    EXPECT_EQ(alice.status, "closed");
    EXPECT_TRUE(GameSmallFor(m, "bob").won);
}

// No loser is passed in: the match's nextPlayer, alice here, loses her rack sum of 31. Both seats
// get the status "ranOut", so the status alone doesn't tell who won; the won flag does.
TEST(MatchView, TimeOutCostsThePlayerToMoveTheirRack) {
    Match m = testing::SmallMatch();
    Outcome outcome = EndByTimeout(m);
    EXPECT_EQ(outcome.loserId, "alice");
    EXPECT_EQ(outcome.points, 31);
    EXPECT_EQ(m.players[0].status, "ranOut");
    EXPECT_EQ(m.players[1].status, "ranOut");
    EXPECT_TRUE(m.players[1].won);
}

}  // namespace
}  // namespace server::match
