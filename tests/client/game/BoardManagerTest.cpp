/*
 * Exercises the board manager: unlocking tiles around a field, refreshing what fields know about
 * their tiles, the two rack sorts with their animation, and building the 15 x 15 grid. A sort
 * claims the target fields at once, carries the tiles under a separate holder and settles them
 * after 0.3 s, so tests advance the engine clock before reading the rack. `autoTimes` selects the
 * sort: 0 sorts by colour and becomes 1, 1 sorts by number and becomes 0.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "GameBoardFixture.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Templates.h"

namespace {

using testing::ElementsAreArray;

class BoardManagerTest : public GameBoardFixture {
protected:
    // The rack row by row as "r5", "b12", "j" words ("." for an empty place).
    std::vector<std::string> RackWords() const {
        // Indexed by tile colour: 0 red, 1 blue, 2 yellow, 3 green. Jokers are caught before the
        // lookup.
        static const char kLetters[] = "rbygj";
        std::vector<std::string> words;
        for (int k = 0; k < 20; ++k) {
            const TileController* t = RackTile(k);
            if (!t) {
                words.push_back(".");
            } else if (t->isJoker) {
                words.push_back("j");
            } else {
                words.push_back(std::string(1, kLetters[t->tileColor]) + std::to_string(t->tileNumber));
            }
        }
        return words;
    }

    // Lays the tiles from place 0 upwards without gaps, each given as colour and number; colour 4
    // with number 0 is a joker.
    void FillRack(const std::vector<std::pair<int, int>>& tiles) {
        int place = 0;
        for (auto [colour, number] : tiles) OnRack(place++, colour, number);
    }
};

struct UnlockCase {
    int place;
    std::vector<int> tiles;     // places holding locked tiles
    std::vector<int> unlocked;  // those that UnlockTiles must free
};

// Neighbours are the places one column or one row away, never diagonal ones. From 14, the end of
// the top row, that leaves 13 and 29 (14 + 15); 28 is diagonal and stays locked.
TEST_F(BoardManagerTest, UnlockTilesFreesOnlyTheNeighboursOnTheBoard) {
    const std::vector<UnlockCase> cases = {
        {14, {13, 15, 29, 28}, {13, 29}},       // 15 is the next row's first place, not a neighbour
        {210, {209, 211, 195, 196}, {195, 211}},  // 209 ends the row above
        {112, {111, 113, 97, 127, 98}, {97, 111, 113, 127}},
    };
    for (const UnlockCase& c : cases) {
        for (int p : c.tiles) OnBoard(p, 0, 5)->locked = true;
        // Brings the fields' bookkeeping in line with the tiles just laid. It leaves the locks
        // alone: tiles that are not neighbours must still be locked afterwards.
        board->UnlockBoard(true);
        board->UnlockTiles(board->boardFields[c.place]);
        std::vector<int> freed;
        for (int p : c.tiles) {
            if (!BoardTile(p)->locked) freed.push_back(p);
        }
        std::sort(freed.begin(), freed.end());
        EXPECT_EQ(freed, c.unlocked) << "around " << c.place;
        // Clears the board for the next case, whose places must not meet tiles of this one.
        for (int p : c.tiles) ui::UIObject::Destroy(BoardTile(p)->object());
    }
}

TEST_F(BoardManagerTest, UnlockBoardRefreshesBookkeepingAndTouchability) {
    OnBoard(40, 1, 3);
    // Marked as taken with no tile in it; the refresh has to go by the tiles really there.
    board->boardFields[41]->isTaken = true;  // stale
    board->UnlockBoard(false);
    EXPECT_TRUE(board->boardFields[40]->isTaken);
    EXPECT_EQ(board->boardFields[40]->thisTile.Get(), BoardTile(40)->object());
    EXPECT_FALSE(board->boardFields[41]->isTaken);
    EXPECT_FALSE(BoardTile(40)->object()->GetComponent<ui::CanvasGroup>()->blocksRaycasts);
    board->UnlockBoard(true);
    EXPECT_TRUE(BoardTile(40)->object()->GetComponent<ui::CanvasGroup>()->blocksRaycasts);

    OnRack(3, 0, 9);
    board->UnlockInventory(false);
    EXPECT_TRUE(board->inventoryFields[3]->isTaken);
    EXPECT_FALSE(RackTile(3)->object()->GetComponent<ui::CanvasGroup>()->blocksRaycasts);
}

TEST_F(BoardManagerTest, ColourSortTakesTheFirstArrangementThatFits) {
    // 6 red, 5 blue, 4 yellow, 3 green, 2 jokers: red + blue make 11, so reds and yellows
    // share the top row and blues, greens and jokers the bottom row.
    FillRack({{1, 9}, {0, 7}, {4, 0}, {2, 3}, {0, 2}, {3, 11}, {1, 1}, {0, 13}, {2, 8}, {1, 4},
              {3, 5}, {0, 5}, {2, 1}, {1, 12}, {0, 1}, {4, 0}, {3, 6}, {2, 10}, {0, 9}, {1, 6}});
    board->ReArrangeTiles();
    EXPECT_EQ(game->autoTimes, 1);
    // Past the 0.3 s at which carried tiles are put into their new fields.
    engine.Advance(0.35);
    EXPECT_THAT(RackWords(), ElementsAreArray({"r1", "r2", "r5", "r7", "r9", "r13", "y1", "y3", "y8", "y10",
                                               "b1", "b4", "b6", "b9", "b12", "g5", "g6", "g11", "j", "j"}));
    for (int k = 0; k < 20; ++k) {
        // Exactly one child per field, with `thisTile` naming it, shows that no tile was doubled,
        // lost or left with its old field.
        EXPECT_EQ(board->inventoryFields[k]->object()->childCount(), 1u) << k;
        EXPECT_EQ(board->inventoryFields[k]->thisTile.Get(), RackTile(k)->object()) << k;
    }
}

// Two reds and no blues fit the top row together, so the first arrangement holds and the yellow
// and the joker go below. Each row fills from its left end, and the free places stay on the right.
TEST_F(BoardManagerTest, ColourSortOfAShortRackLeavesGapsAtTheRowEnds) {
    OnRack(4, 2, 7);
    OnRack(9, 0, 3);
    OnRack(12, 4, 0);
    OnRack(15, 0, 1);
    board->ReArrangeTiles();
    engine.Advance(0.35);
    EXPECT_THAT(RackWords(), ElementsAreArray({"r1", "r3", ".", ".", ".", ".", ".", ".", ".", ".",
                                               "y7", "j", ".", ".", ".", ".", ".", ".", ".", "."}));
}

TEST_F(BoardManagerTest, ColourSortMovesNothingWhenNoArrangementFits) {
    std::vector<std::pair<int, int>> tiles;
    // Eleven reds can't fit a row of ten, and a colour is not split over both rows. Four blues and
    // five greens fill the rack to 20.
    for (int n = 1; n <= 11; ++n) tiles.push_back({0, n});
    for (int n = 1; n <= 9; ++n) tiles.push_back({n % 2 == 0 ? 1 : 3, n});
    FillRack(tiles);
    const std::vector<std::string> before = RackWords();
    board->ReArrangeTiles();
    // Pressing disables the button even though no tile will move.
    EXPECT_FALSE(sortButton->interactable);
    EXPECT_TRUE(board->topRow.empty());
    EXPECT_TRUE(board->bottomRow.empty());
    engine.Advance(0.35);
    EXPECT_EQ(RackWords(), before);
    EXPECT_FALSE(sortButton->interactable);
    engine.Advance(0.1);
    EXPECT_TRUE(sortButton->interactable) << "the sort button comes back after 0.4 s";
}

TEST_F(BoardManagerTest, PressesAlternateBetweenColourAndNumberSort) {
    struct Press {
        bool tileMovedBefore;  // picking up a tile sets the sort state back
        std::vector<std::string> expected;
    };
    FillRack({{1, 3}, {0, 8}, {4, 0}, {1, 2}, {0, 4}});
    const std::vector<std::string> byColour = {"r4", "r8", "b2", "b3", ".", ".", ".", ".", ".", ".",
                                               "j", ".", ".", ".", ".", ".", ".", ".", ".", "."};
    const std::vector<std::string> byNumber = {"j", "b2", "b3", "r4", "r8", ".", ".", ".", ".", ".",
                                               ".", ".", ".", ".", ".", ".", ".", ".", ".", "."};
    const std::vector<Press> presses = {
        {false, byColour}, {false, byNumber}, {false, byColour}, {true, byColour}, {false, byNumber},
    };
    for (size_t i = 0; i < presses.size(); ++i) {
        // After the third press, a colour sort, the next one would sort by number. The reset makes
        // the fourth press sort by colour again, and the fifth then sorts by number.
        if (presses[i].tileMovedBefore) game->autoTimes = 0;
        board->ReArrangeTiles();
        // Long enough for the tiles to settle and for the sort button to come back at 0.4 s.
        engine.Advance(0.45);
        EXPECT_EQ(RackWords(), presses[i].expected) << "press " << i;
    }
}

TEST_F(BoardManagerTest, SortMoveAnimatesThenSettlesInTheNewField) {
    TileController* tile = OnRack(7, 0, 1);
    FieldController* from = board->inventoryFields[7];
    FieldController* to = board->inventoryFields[0];
    from->isTaken = true;
    const ui::Vec2 start = tile->object()->WorldPosition();
    const ui::Vec2 target = to->object()->WorldPosition();

    board->ReArrangeTiles();
    EXPECT_EQ(tile->object()->parent(), board->tileAnimatorHolder);
    EXPECT_FALSE(from->isTaken);
    // The target is claimed when the move starts, not on arrival, so it already counts as taken
    // while the tile is on its way.
    EXPECT_TRUE(to->isTaken);

    // At half time easeOutQuad gives 1 - (1 - 0.5)^2 = 0.75. The wide tolerance leaves room for
    // the frame steps of the clock.
    engine.Advance(0.1);  // half the move: easeOutQuad has covered three quarters
    const float covered = (tile->object()->WorldPosition().x - start.x) / (target.x - start.x);
    EXPECT_NEAR(covered, 0.75f, 0.1f);

    // At 0.22 s the 0.2 s move is over but the 0.3 s settling is not, so the tile is in position
    // and still has the holder as its parent.
    engine.Advance(0.12);
    EXPECT_NEAR(tile->object()->WorldPosition().x, target.x, 0.01f);
    EXPECT_EQ(tile->object()->parent(), board->tileAnimatorHolder) << "still held until 0.3 s";

    engine.Advance(0.1);
    EXPECT_EQ(tile->object()->parent(), to->object());
    EXPECT_EQ(to->thisTile.Get(), tile->object());
    EXPECT_NEAR(tile->object()->WorldPosition().x, target.x, 0.01f);
    EXPECT_NEAR(tile->object()->WorldPosition().y, target.y, 0.01f);
}

TEST_F(BoardManagerTest, NumberSortReadsTheNumberShownOnTheLabel) {
    OnRack(0, 0, 5)->tileTextNumber->text = "12";  // the label is what counts
    OnRack(1, 1, 9);
    // Selects the number sort for the first press.
    game->autoTimes = 1;
    board->ReArrangeTiles();
    EXPECT_EQ(game->autoTimes, 0);
    engine.Advance(0.35);
    // Sorted by label, 9 comes before "12". By `tileNumber` the 5 would have come first, so the
    // order shows which of the two was read.
    EXPECT_EQ(RackTile(0)->tileNumber, 9);
    EXPECT_EQ(RackTile(1)->tileNumber, 5);
}

TEST_F(BoardManagerTest, CreateBoardGridLaysOutTheCheckerboardAfterOneFrame) {
    // The grid creates its fields from the template of this name. Registration is global, hence
    // the Unregister at the end.
    ui::Templates::Register("Field", [](ui::UIObject& field) {
        field.AddComponent<ui::Image>();
        field.AddComponent<FieldController>();
    });
    ui::UIObject* view = ui::UIObject::Create("View");
    // Kept inactive while the container, grid holder and leftovers are put in place, since
    // activation starts the build.
    view->SetActive(false);
    auto* second = view->AddComponent<BoardManager>();
    second->boardContainer = ui::UIObject::Create("BoardContainer", view);
    second->boardContainer->rect.sizeDelta = {630, 630};
    second->boardGridHolder = ui::UIObject::Create("BoardGridHolder", second->boardContainer);
    auto* grid = second->boardGridHolder->AddComponent<ui::GridLayoutGroup>();
    // A leftover child and a leftover list entry from another board: activation must drop both
    // before new fields are made.
    ui::UIObject* stale = ui::UIObject::Create("Board0", second->boardGridHolder);
    second->allFields.push_back(board->boardFields[0]);

    view->SetActive(true);
    EXPECT_TRUE(second->allFields.empty());
    EXPECT_TRUE(stale->destroyed());
    EXPECT_TRUE(second->boardFields.empty()) << "the layout waits one frame";

    engine.StepFrame();
    ASSERT_EQ(second->boardFields.size(), 225u);
    EXPECT_EQ(second->allFields.size(), 225u);
    // A fifteenth of the container's width less 2: 630 / 15 - 2 = 40.
    EXPECT_FLOAT_EQ(second->boardGridSize, 630.0f / 15 - 2);
    EXPECT_FLOAT_EQ(grid->cellSize.x, 40);
    EXPECT_EQ(second->boardGridHolder->childCount(), 225u);
    for (int n : {0, 1, 14, 15, 16, 224}) {
        FieldController* field = second->boardFields[n];
        EXPECT_EQ(field->object()->name(), "Board" + std::to_string(n));
        EXPECT_EQ(field->fieldId, n);
        EXPECT_TRUE(field->isField);
        // Parity of the running number is enough for a checkerboard because a row has 15 places,
        // an odd count: 0 is dark and 15, right below it, is light.
        EXPECT_EQ(field->object()->GetComponent<ui::Image>()->color, n % 2 == 0 ? style.boardDark : style.boardLight)
            << n;
    }
    ui::Templates::Unregister("Field");
}

}  // namespace
