/*
 * Builds a board and rack directly, without the game view. SetUp creates the managers, runs one
 * frame, and only then creates the fields and enters them in the board manager's lists. Tests add
 * tiles with OnBoard or OnRack, which share MakeTile and enter the tile in the lists for its side.
 * A tile belongs to a field by being a child of the field's object, so BoardTile and RackTile find
 * it through that parent rather than through the tile lists.
 */
#pragma once
// A game screen in miniature for tests: the managers on a scene driven by the virtual clock,
// 225 board fields and 20 rack fields laid out as the game view does, and tiles built as
// the tile template builds them.

#include <gtest/gtest.h>

#include <string>

#include "client/game/BoardCheckController.h"
#include "client/game/BoardManager.h"
#include "client/game/FieldController.h"
#include "client/game/GameManager.h"
#include "client/game/TileController.h"
#include "client/game/Validator.h"
#include "client/shell/StyleManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

class GameBoardFixture : public testing::Test {
protected:
    static constexpr float kCell = 40;

    // The engine must stay declared before the scene, which is constructed from it; members are
    // initialised in declaration order and destroyed in reverse.
    engine::Engine engine{engine::Engine::Clock::Virtual};
    ui::Scene scene{engine};
    StyleManager style;
    BoardCheckController boardCheck;
    GameManager* game = nullptr;
    BoardManager* board = nullptr;
    Validator* validator = nullptr;
    ui::Button* sortButton = nullptr;
    ui::UIObject* boardHolder = nullptr;
    ui::UIObject* rackHolder = nullptr;

    void SetUp() override {
        ui::UIObject* managers = ui::UIObject::Create("Managers");
        game = ui::UIObject::Create("GameManager")->AddComponent<GameManager>();
        board = managers->AddComponent<BoardManager>();
        validator = managers->AddComponent<Validator>();
        sortButton = ui::UIObject::Create("SortButton")->AddComponent<ui::Button>();
        board->sortButton = sortButton;
        board->tileAnimatorHolder = ui::UIObject::Create("TileAnimator");
        board->userTileHolder = ui::UIObject::Create("UserTileHolder");
        engine.StepFrame();  // lets the board manager's own layout step pass (no container)

        boardHolder = ui::UIObject::Create("BoardHolder");
        rackHolder = ui::UIObject::Create("RackHolder");
        rackHolder->rect.anchoredPosition = {0, -400};
        for (int i = 0; i < core::kBoardPlaces; ++i) {
            // Column 7, row 7 lands at the holder's origin. Column 0 gives x = -7 * 40 = -280, and
            // row 0 gives y = 280, since rows count downwards while y grows upwards.
            FieldController* f =
                MakeField(boardHolder, "Board" + std::to_string(i), i, true,
                          {(core::ColumnOfBoardPlace(i) - 7) * kCell, (7 - core::RowOfBoardPlace(i)) * kCell});
            board->allFields.push_back(f);
            board->boardFields.push_back(f);
        }
        for (int j = 0; j < 20; ++j) {
            // Two rows of ten: j = 13 gives x = (3 - 5) * 40 = -80 and y = -40, relative to the
            // rack holder. The integer division j / 10 picks the row.
            FieldController* f = MakeField(rackHolder, "Inv" + std::to_string(j), j, false,
                                           {(j % 10 - 5) * kCell, -(j / 10) * kCell});
            board->allFields.push_back(f);
            board->inventoryFields.push_back(f);
        }
    }

    // The id is an index within the board or within the rack, so board field 3 and rack field 3
    // share the id 3; isField tells them apart.
    static FieldController* MakeField(ui::UIObject* holder, std::string name, int id, bool isField, ui::Vec2 at) {
        ui::UIObject* object = ui::UIObject::Create(std::move(name), holder);
        object->rect.anchoredPosition = at;
        object->rect.sizeDelta = {kCell, kCell};
        object->AddComponent<ui::Image>();
        auto* field = object->AddComponent<FieldController>();
        field->isField = isField;
        field->fieldId = id;
        return field;
    }

    // A tile as the game view lays it out: colour code and number as read (number 0 is a
    // joker), the label showing the number.
    TileController* MakeTile(FieldController* field, int colour, int number, int id = 0) {
        ui::UIObject* object = ui::UIObject::Create("Tile", field->object());
        object->rect.sizeDelta = {kCell, kCell};
        object->AddComponent<ui::CanvasGroup>();
        ui::UIObject* text = object->AddChild("Number");
        auto* tile = object->AddComponent<TileController>();
        tile->tileTextNumber = text->AddComponent<ui::Label>();
        tile->tileTextNumber->text = number == 0 ? "" : std::to_string(number);
        tile->tileNumber = number;
        tile->tileColor = colour;
        tile->tileId = id;
        tile->isJoker = number == 0;
        // Adds the tile to the common list alone; OnBoard and OnRack add it to the list for their
        // side, so a tile made directly with MakeTile is in neither of those.
        board->allTiles.push_back(tile);
        return tile;
    }

    TileController* OnBoard(int place, int colour, int number, int id = 0) {
        // The place indexes the field list without a range check, so SetUp must have run and the
        // place must be a valid board index.
        TileController* tile = MakeTile(board->boardFields[place], colour, number, id);
        tile->isPlaced = true;
        board->boardTiles.push_back(tile);
        return tile;
    }

    TileController* OnRack(int place, int colour, int number, int id = 0) {
        TileController* tile = MakeTile(board->inventoryFields[place], colour, number, id);
        board->inventoryTiles.push_back(tile);
        return tile;
    }

    // Reads the field's current child, so it also gives the right answer after a test has moved a
    // tile to another parent.
    TileController* BoardTile(int place) const { return TileController::OnField(board->boardFields[place]->object()); }
    TileController* RackTile(int place) const { return TileController::OnField(board->inventoryFields[place]->object()); }

    static int P(int row, int column) { return core::BoardPlace(row, column); }
};
