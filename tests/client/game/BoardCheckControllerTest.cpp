/*
 * Checks how the board and rack are turned into the text records sent with a turn. A record reads
 * "place,colour,number,id", where a board place is row * 15 + column, so row 7, column 3 is 108.
 * One successful check fills the board, new-tile and rack lists and the rack's sum, and gives ids
 * to tiles that lack one; a refused check leaves lists, ids and counter alone.
 */
#include <gmock/gmock.h>

#include <vector>

#include "GameBoardFixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class BoardCheckTest : public GameBoardFixture {
protected:
    void SetUp() override {
        GameBoardFixture::SetUp();
        // The next free tile id. A known start lets the tests name the exact ids handed out and
        // see when none was used.
        game->thisGame.saveId = 40;
    }
};

TEST_F(BoardCheckTest, WritesBoardNewTilesRackAndSum) {
    TileController* old1 = OnBoard(P(7, 3), 0, 4, 11);  // laid in an earlier turn
    TileController* old2 = OnBoard(P(7, 4), 0, 5, 12);
    OnBoard(P(7, 5), 0, 6, 13)->fromPlayer = true;  // laid this turn, id from the record
    OnRack(0, 2, 9, 20)->fromPlayer = true;
    OnRack(13, 4, 0, 21)->fromPlayer = true;
    OnRack(19, 3, 1, 22)->fromPlayer = true;

    ASSERT_TRUE(boardCheck.CheckBoardBeforeSend());
    EXPECT_THAT(boardCheck.boardTiles, ElementsAre("108,0,4,11", "109,0,5,12", "110,0,6,13"));
    // Of the three board tiles only the one marked `fromPlayer` counts as new; the other two
    // appear in the board list alone.
    EXPECT_THAT(boardCheck.newTiles, ElementsAre("110,0,6,13"));
    EXPECT_THAT(boardCheck.inventoryTiles, ElementsAre("0,2,9,20", "13,4,0,21", "19,3,1,22"));
    // A joker left in the rack counts 15, though its record carries the number 0.
    EXPECT_EQ(boardCheck.playerTilesSum, 9 + 15 + 1);
    EXPECT_TRUE(old1->onTable && old2->onTable && BoardTile(P(7, 5))->onTable);
    EXPECT_FALSE(RackTile(0)->onTable);
    EXPECT_EQ(game->thisGame.saveId, 40) << "every tile had an id";
}

// Play pressed while a sort still carries a tile to its new field: the tile is sent there,
// not left out of the rack.
TEST_F(BoardCheckTest, ATileStillMovingFromASortIsWrittenAtItsNewPlace) {
    // Red 1 is the only tile, so the sort sends it from place 7 to place 0. After 0.1 s it hangs
    // under the animation holder and belongs to no rack field.
    TileController* moving = OnRack(7, 0, 1, 20);
    board->inventoryFields[7]->isTaken = true;
    board->ReArrangeTiles();
    engine.Advance(0.1);
    ASSERT_EQ(moving->object()->parent(), board->tileAnimatorHolder);

    ASSERT_TRUE(boardCheck.CheckBoardBeforeSend());
    EXPECT_THAT(boardCheck.inventoryTiles, ElementsAre("0,0,1,20"));
    // The check itself has put the tile into its field; no time has passed since the assertion
    // above.
    EXPECT_EQ(RackTile(0), moving);

    engine.Advance(0.3);  // the move's own settling finds nothing left to do
    EXPECT_EQ(RackTile(0), moving);
    EXPECT_EQ(board->inventoryFields[0]->thisTile.Get(), moving->object());
}

TEST_F(BoardCheckTest, EmptyRackGivesNoRackTilesAndSumZero) {
    OnBoard(0, 1, 1, 5);
    // Leftovers of an earlier check, which must be replaced and not added to.
    boardCheck.inventoryTiles = {"stale"};
    boardCheck.playerTilesSum = 99;
    ASSERT_TRUE(boardCheck.CheckBoardBeforeSend());
    EXPECT_THAT(boardCheck.inventoryTiles, IsEmpty());
    EXPECT_EQ(boardCheck.playerTilesSum, 0);
}

TEST_F(BoardCheckTest, InferredJokerIsStillWrittenAsAJoker) {
    TileController* joker = OnBoard(P(2, 2), 2, 0, 9);  // yellow face
    joker->fromPlayer = true;
    joker->tileNumber = 7;  // as the validator inferred it: a red 7
    joker->tileColor = 0;
    ASSERT_TRUE(boardCheck.CheckBoardBeforeSend());
    // Place 2 * 15 + 2 = 32. The inferred red 7 is ignored, and so is the face colour 2: a joker
    // is written as colour 4, number 0.
    EXPECT_THAT(boardCheck.boardTiles, ElementsAre("32,4,0,9"));
    EXPECT_THAT(boardCheck.newTiles, ElementsAre("32,4,0,9"));
}

// Tiles made without an id hold 0. They are created here in a different order from the one
// expected, so the ids must follow the scan: board place 76 gets 40, 77 keeps its 3, 84 gets 41,
// then the rack tile gets 42, which leaves 43 as the next free id.
TEST_F(BoardCheckTest, HandsOutIdsBoardFirstThenRack) {
    OnRack(1, 0, 3);
    OnBoard(P(5, 9), 1, 8)->fromPlayer = true;
    OnBoard(P(5, 1), 1, 7)->fromPlayer = true;
    OnBoard(P(5, 2), 1, 9, 3);
    ASSERT_TRUE(boardCheck.CheckBoardBeforeSend());
    EXPECT_THAT(boardCheck.boardTiles, ElementsAre("76,1,7,40", "77,1,9,3", "84,1,8,41"));
    EXPECT_THAT(boardCheck.newTiles, ElementsAre("76,1,7,40", "84,1,8,41"));
    EXPECT_THAT(boardCheck.inventoryTiles, ElementsAre("1,0,3,42"));
    EXPECT_EQ(game->thisGame.saveId, 43);
    EXPECT_EQ(BoardTile(P(5, 1))->tileId, 40);
}

TEST_F(BoardCheckTest, WithoutAnOpenMatchWritesNothing) {
    OnBoard(0, 0, 1);
    ui::UIObject::Destroy(game->object());
    // The destroyed game has to be gone before the check runs, so one frame is stepped and the
    // null instance asserted.
    engine.StepFrame();
    ASSERT_EQ(GameManager::instance, nullptr);
    EXPECT_FALSE(boardCheck.CheckBoardBeforeSend());
    EXPECT_THAT(boardCheck.boardTiles, IsEmpty());
    EXPECT_EQ(BoardTile(0)->tileId, 0);
}

struct DoubledCase {
    const char* name;
    bool onRack;
    int place;
};

// Runs the same refusal for a doubled rack field and a doubled board field.
class DoubledFieldTest : public BoardCheckTest, public testing::WithParamInterface<DoubledCase> {};

TEST_P(DoubledFieldTest, RefusesToWriteAndHandsOutNothing) {
    OnBoard(0, 0, 1);
    OnRack(5, 1, 2);
    const DoubledCase& c = GetParam();
    FieldController* field = c.onRack ? board->inventoryFields[c.place] : board->boardFields[c.place];
    // Two tiles in one field are the conflict; the single tiles laid above are valid on their own.
    MakeTile(field, 3, 4);
    MakeTile(field, 3, 5);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(boardCheck.CheckBoardBeforeSend());
    const std::string log = testing::internal::GetCapturedStderr();
    // An equality, so it checks both ways: the inventory message must appear for the rack case and
    // must be absent for the board case.
    EXPECT_EQ(log.find("ERROR IN THE INVENTORY!") != std::string::npos, c.onRack) << log;
    EXPECT_THAT(boardCheck.boardTiles, IsEmpty());
    EXPECT_THAT(boardCheck.inventoryTiles, IsEmpty());
    EXPECT_EQ(game->thisGame.saveId, 40);
    // This tile lies at place 0 without an id and would be first in line for 40. That it still has
    // 0 shows the refusal comes before any id is given, even when the conflict is further on at
    // place 100 or in the rack.
    EXPECT_EQ(BoardTile(0)->tileId, 0);
    EXPECT_FALSE(BoardTile(0)->onTable);
}

INSTANTIATE_TEST_SUITE_P(Fields, DoubledFieldTest,
                         testing::Values(DoubledCase{"Rack", true, 7}, DoubledCase{"Board", false, 100}),
                         [](const testing::TestParamInfo<DoubledCase>& info) { return std::string(info.param.name); });

}  // namespace
