#pragma once
// The owner of the 225 board fields and 20 rack fields and of the tile objects on them: field
// bookkeeping, touchability of whole areas, unlocking around a field and the animated rack
// sort.

#include "client/time/SingleInstance.h"

#include <string>
#include <vector>

#include "core/Tiles.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Component.h"
#include "platform/ui/ObjectRef.h"

namespace ui {
class Button;
class UIObject;
}  // namespace ui

class FieldController;
class TileController;

class BoardManager : public ui::Component, public SingleInstance<BoardManager> {
public:
    BoardManager();
    ~BoardManager() override;

    std::vector<FieldController*> allFields;  // board fields, then rack fields
    std::vector<TileController*> allTiles;
    std::vector<FieldController*> boardFields;  // index = board place
    std::vector<TileController*> boardTiles;
    std::vector<TileController*> validatedTiles;  // tiles visited by the last validation
    std::vector<FieldController*> inventoryFields;  // index = rack place
    std::vector<TileController*> inventoryTiles;
    ui::UIObject* boardContainer = nullptr;
    ui::UIObject* scrollContent = nullptr;
    ui::UIObject* boardGridHolder = nullptr;
    ui::UIObject* inventoryContainer = nullptr;
    ui::UIObject* inventoryGridHolder = nullptr;
    std::string fieldTemplate = "Field";  // name of the registered template of one field
    FieldController* closestField = nullptr;
    ui::UIObject* parentObject = nullptr;
    ui::UIObject* passContainer = nullptr;
    ui::UIObject* userTileHolder = nullptr;
    ui::UIObject* tileAnimatorHolder = nullptr;
    int rows = core::kBoardRows;
    int columns = core::kBoardColumns;
    int irows = core::kRackRows;
    int icolumns = core::kRackColumns;
    float boardGridSize = 0;
    float invGridSize = 0;  // set by the screen setup
    bool isZoomed = false;  // set by the screen setup
    std::vector<TileController*> topRow;
    std::vector<TileController*> bottomRow;
    // The game view's sort button, which the sort blocks while its moves run.
    ui::Button* sortButton = nullptr;

    void ClearBoardInventoryGrid();
    engine::Routine CreateBoardGrid();
    void UnlockBoard(bool unlock);
    void UnlockInventory(bool unlock);
    void UnlockTiles(FieldController* currentField);
    void ReArrangeTiles();
    engine::Routine ReActivateSort();
    engine::Routine MoveInvTween(FieldController* from, FieldController* to, TileController* tile);
    // Puts every tile still on its way from a sort into its new field at once (the move itself
    // eases on), so what is read from the fields now holds every tile.
    void SettleSortMoves();

protected:
    void OnEnable() override;

private:
    struct SortMove {
        ui::ObjectRef tile;
        ui::ObjectRef target;
        FieldController* field = nullptr;
    };
    // Re-parents the tile of `sortMoves_[k]` and forgets the move.
    void Settle(size_t k);
    void LayOutBoardFields();
    void SortByNumber();
    void SortByColour();
    void SetSortButtonPressable(bool pressable);

    std::vector<SortMove> sortMoves_;  // sort moves whose tile waits in tileAnimatorHolder
};
