// Drag and drop of tiles on the game screen in miniature: the field a tile may go to, making
// room on the rack, the joker swap and the Play button after a drop.

#include <gtest/gtest.h>

#include <vector>

#include "client/backend/DataManager.h"
#include "client/game/BoardViewController.h"
#include "client/game/TileDragController.h"
#include "tests/client/game/GameBoardFixture.h"

namespace {

class TileDragTest : public GameBoardFixture {
protected:
    DataManager data;
    BoardViewController* view = nullptr;

    void SetUp() override {
        GameBoardFixture::SetUp();
        PlayerData me;
        me.userId = "me";
        data.thisUser = me;
        game->thisGame.status = "running";
        game->thisGame.whosTurn = "me";
        // The view only as the holder of the buttons: never activated, so it opens no match.
        ui::UIObject* viewObject = ui::UIObject::Create("BoardView");
        viewObject->SetActive(false);
        view = viewObject->AddComponent<BoardViewController>();
        view->playButton = ui::UIObject::Create("PlayButton")->AddComponent<ui::Button>();
    }

    static TileDragController* Drag(TileController* tile) {
        auto* drag = tile->object()->GetComponent<TileDragController>();
        return drag ? drag : tile->object()->AddComponent<TileDragController>();
    }

    // Press the tile, drag it over `over`, let go there and let the drop finish.
    void DragTo(TileController* tile, ui::UIObject* over) {
        TileDragController* drag = Drag(tile);
        ui::PointerEvent e;
        e.world = tile->object()->WorldPosition();
        drag->OnPointerDown(e);
        e.world = over->WorldPosition();
        drag->OnDrag(e);
        drag->OnPointerUp(e);
        engine.Advance(1.0);
    }
};

TEST(TileDragRoomTest, SlidesTowardsTheNearerEmptyPlace) {
    struct Case {
        int p;
        std::vector<int> empty;
        std::vector<int> moved;
        int step;
    };
    const Case cases[] = {
        {5, {3, 8}, {5, 4}, -1},         // dLeft 2 < dRight 3
        {5, {3, 7}, {5, 6}, 1},          // equal distance: to the right
        {0, {4}, {0, 1, 2, 3}, 1},       // nothing to the left
        {19, {17}, {19, 18}, -1},        // nothing to the right
        {5, {}, {}, 0},                  // full rack: nothing moves
    };
    for (const Case& c : cases) {
        std::vector<bool> taken(20, true);
        for (int e : c.empty) taken[e] = false;
        const auto move = TileDragController::MakeRoom(c.p, taken);
        EXPECT_EQ(move.places, c.moved) << "p " << c.p;
        EXPECT_EQ(move.step, c.step) << "p " << c.p;
    }
}

TEST_F(TileDragTest, DropOnATakenRackPlaceMakesRoomToTheLeft) {
    std::vector<TileController*> rack(20, nullptr);
    for (int k = 0; k < 20; ++k)
        if (k != 3 && k != 8) rack[k] = OnRack(k, core::kRed, k % 13 + 1);
    // The dragged tile lies on the board (laid this turn) and comes back to rack place 5.
    TileController* laid = OnBoard(P(7, 7), 1, 9);
    DragTo(laid, board->inventoryFields[5]->object());
    EXPECT_EQ(RackTile(5), laid);
    EXPECT_EQ(RackTile(4), rack[5]);
    EXPECT_EQ(RackTile(3), rack[4]);
    EXPECT_EQ(RackTile(8), nullptr);
    EXPECT_EQ(BoardTile(P(7, 7)), nullptr);
    EXPECT_FALSE(laid->isPlaced);
    EXPECT_EQ(game->itemBeingDragged, nullptr);
    EXPECT_EQ(game->startParent, nullptr);
}

TEST_F(TileDragTest, JokerSwapsOnlyWithATileOfAPossibleColour) {
    TileController* joker = OnBoard(P(7, 7), 4, 0);
    joker->tileNumber = 7;  // as the validator read it: a red 7
    joker->jokerColor = {true, false, false, false};
    joker->locked = true;
    TileController* blue = OnRack(0, 1, 7);
    TileController* red = OnRack(1, core::kRed, 7);

    DragTo(blue, board->boardFields[P(7, 7)]->object());
    EXPECT_EQ(BoardTile(P(7, 7)), joker);  // not offered: the blue 7 went elsewhere
    EXPECT_NE(RackTile(0), joker);

    DragTo(red, board->boardFields[P(7, 7)]->object());
    EXPECT_EQ(BoardTile(P(7, 7)), red);
    EXPECT_EQ(RackTile(1), joker);
    EXPECT_EQ(joker->tileNumber, 0);
    EXPECT_EQ(joker->tileColor, 4);
    EXPECT_FALSE(joker->locked);
    EXPECT_FALSE(joker->isPlaced);
    EXPECT_EQ(joker->jokerColor, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_NE(std::find(board->inventoryTiles.begin(), board->inventoryTiles.end(), joker), board->inventoryTiles.end());
}

TEST_F(TileDragTest, EarlierTileIsNeverOfferedTheRack) {
    TileController* old = OnBoard(P(14, 0), core::kRed, 4);
    old->onTable = true;
    // Let go right over a rack field: the nearest board field takes it instead.
    DragTo(old, board->inventoryFields[0]->object());
    EXPECT_EQ(RackTile(0), nullptr);
    ASSERT_NE(old->object()->parent(), nullptr);
    auto* field = old->object()->parent()->GetComponent<FieldController>();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isField);
    EXPECT_TRUE(old->isPlaced);
}

TEST_F(TileDragTest, BoardFieldsAreNotOfferedOffTurn) {
    game->thisGame.whosTurn = "opp";
    TileController* t = OnRack(0, core::kRed, 4);
    DragTo(t, board->boardFields[P(7, 7)]->object());
    EXPECT_EQ(BoardTile(P(7, 7)), nullptr);
    EXPECT_FALSE(t->isPlaced);
}

TEST_F(TileDragTest, PlayButtonShowsWhileATileIsOutAndHidesWhenItIsBack) {
    game->thisGame.playerTiles = std::vector<std::string>{"1", "2"};
    TileController* a = OnRack(0, core::kRed, 4);
    OnRack(1, core::kRed, 5);
    ui::UIObject* play = view->playButton->object();
    play->SetActive(false);

    DragTo(a, board->boardFields[P(7, 7)]->object());
    EXPECT_EQ(BoardTile(P(7, 7)), a);
    EXPECT_TRUE(view->playButtonActive);
    EXPECT_TRUE(play->activeSelf());

    DragTo(a, board->inventoryFields[5]->object());
    EXPECT_EQ(RackTile(5), a);
    EXPECT_FALSE(view->playButtonActive);
    EXPECT_FALSE(play->activeSelf());
}

TEST_F(TileDragTest, NoPressWhileExchangingOrWhenTheMatchIsOver) {
    TileController* t = OnRack(0, core::kRed, 4);
    for (const char* status : {"closed", "retiredLost", "retiredWon"}) {
        game->thisGame.status = status;
        DragTo(t, board->boardFields[P(7, 7)]->object());
        EXPECT_EQ(RackTile(0), t) << status;
    }
    game->thisGame.status = "running";
    game->swapMode = true;
    DragTo(t, board->boardFields[P(7, 7)]->object());
    EXPECT_EQ(RackTile(0), t);
}

}  // namespace
