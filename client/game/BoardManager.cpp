/*
 * Lays out the board's fields, switches touch and locks on the tiles in them, and sorts the rack
 * with short animated moves. A sort collects the tiles lying in the rack fields, decides a target
 * field for each and starts one MoveInvTween per tile. While a tile is under way it hangs in
 * tileAnimatorHolder and is listed in sortMoves_; Settle puts it into its target, either when its
 * routine wakes or earlier through SettleSortMoves.
 */
#include "client/game/BoardManager.h"

#include <algorithm>
#include <array>

#include "client/game/FieldController.h"
#include "client/game/GameManager.h"
#include "client/game/TileController.h"
#include "client/shell/StyleManager.h"
#include "core/BoardGrid.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Templates.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIObject.h"

namespace {

// These times must keep their order: a tile glides for 0.2 s, joins its new field at 0.3 s, and
// the button returns at 0.4 s. A sort started earlier would overlook tiles that are still between
// fields.
constexpr float kSortMoveSeconds = 0.2f;
constexpr double kSortSettleSeconds = 0.3;
constexpr double kSortButtonPause = 0.4;
constexpr int kRackRowLength = 10;

// Colour groups of the colour sort; jokers (code 4) always end the bottom row.
enum Group { kR = 0, kB = 1, kY = 2, kG = 3, kJ = 4 };

struct RowChoice {
    std::vector<int> top;
    std::vector<int> bottom;
};

// The arrangements of the colour sort in the order they are tried.
const std::array<RowChoice, 10>& RowChoices() {
    // Each entry puts every colour into exactly one row. Splits with two colours on top come
    // first, so a single colour on top is used only when none of those fits.
    static const std::array<RowChoice, 10> choices{{
        {{kR, kB}, {kY, kG, kJ}},
        {{kR, kY}, {kB, kG, kJ}},
        {{kR, kG}, {kY, kB, kJ}},
        {{kB, kY}, {kR, kG, kJ}},
        {{kB, kG}, {kY, kR, kJ}},
        {{kY, kG}, {kR, kB, kJ}},
        {{kR}, {kY, kG, kB, kJ}},
        {{kY}, {kR, kG, kB, kJ}},
        {{kG}, {kY, kR, kB, kJ}},
        {{kB}, {kY, kG, kR, kJ}},
    }};
    return choices;
}

using Groups = std::array<std::vector<TileController*>, 5>;

size_t CountOf(const Groups& groups, const std::vector<int>& row) {
    size_t n = 0;
    for (int g : row) n += groups[g].size();
    return n;
}

void AppendGroups(const Groups& groups, const std::vector<int>& row, std::vector<TileController*>& out) {
    for (int g : row) out.insert(out.end(), groups[g].begin(), groups[g].end());
}

// The sort is stable, so tiles showing equal numbers keep the order they had before.
void SortByShownNumber(std::vector<TileController*>& tiles) {
    std::stable_sort(tiles.begin(), tiles.end(), [](const TileController* a, const TileController* b) {
        return a->ShownNumber() < b->ShownNumber();
    });
}

// Finds the field through the tile's parent object, so it gives null for a tile that is not lying
// in a field, which MoveInvTween accepts as its `from`.
FieldController* FieldOf(const TileController* tile) {
    ui::UIObject* parent = tile->object() ? tile->object()->parent() : nullptr;
    return parent ? parent->GetComponent<FieldController>() : nullptr;
}

// A tile catches touches (and can be dragged) while its group blocks raycasts.
void SetTouchable(ui::UIObject* tile, bool touchable) {
    auto* group = tile->GetComponent<ui::CanvasGroup>();
    if (!group) group = tile->AddComponent<ui::CanvasGroup>();
    group->blocksRaycasts = touchable;
}

void RefreshAndSetTouchable(const std::vector<FieldController*>& fields, bool unlock) {
    for (FieldController* field : fields) {
        field->RefreshFromChildren();
        if (ui::UIObject* tile = field->thisTile.Get()) SetTouchable(tile, unlock);
    }
}

}  // namespace

BoardManager::BoardManager() : SingleInstance(this) {}

BoardManager::~BoardManager() = default;

void BoardManager::OnEnable() { ClearBoardInventoryGrid(); }

// The lists are emptied along with the objects because they hold plain pointers to the fields
// being destroyed. Until the routine has run boardFields stays empty, and only board fields are
// laid out again by it.
void BoardManager::ClearBoardInventoryGrid() {
    allFields.clear();
    boardFields.clear();
    if (boardGridHolder) {
        for (ui::UIObject* child : boardGridHolder->Children()) ui::UIObject::Destroy(child);
    }
    inventoryFields.clear();
    StartRoutine(CreateBoardGrid());
}

engine::Routine BoardManager::CreateBoardGrid() {
    co_await engine::Wait(0);
    LayOutBoardFields();
}

void BoardManager::LayOutBoardFields() {
    if (!boardContainer || !boardGridHolder) return;
    // One fifteenth of the width less the grid's gap of 2. For a board 620 wide that is 39.33, and
    // 15 cells, 14 gaps and a padding of 1 at both ends fill the 620 again.
    boardGridSize = boardContainer->Size().x / 15 - 2;
    const ui::Vec2 cell{boardGridSize, boardGridSize};
    if (auto* grid = boardGridHolder->GetComponent<ui::GridLayoutGroup>()) grid->cellSize = cell;
    const StyleManager* style = StyleManager::instance;
    // Counts on across rows, so with 15 columns row 2, column 3 becomes place 33, which is both
    // its fieldId and its index in boardFields.
    int n = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column, ++n) {
            ui::UIObject* fieldObject =
                ui::Templates::Instantiate(fieldTemplate, boardGridHolder, "Board" + std::to_string(n));
            if (!fieldObject) return;  // no field template registered
            fieldObject->rect.localScale = {1, 1};
            fieldObject->rect.sizeDelta = cell;
            auto* field = fieldObject->GetComponent<FieldController>();
            if (!field) field = fieldObject->AddComponent<FieldController>();
            field->isField = true;
            field->fieldId = n;
            allFields.push_back(field);
            boardFields.push_back(field);
            if (auto* image = fieldObject->GetComponent<ui::Image>(); image && style) {
                // With an odd number of columns, plain even and odd places already give a
                // chequered pattern: place 15 lies below place 0 and gets the other shade.
                image->color = n % 2 == 0 ? style->boardDark : style->boardLight;
            }
        }
    }
}

void BoardManager::UnlockBoard(bool unlock) { RefreshAndSetTouchable(boardFields, unlock); }

void BoardManager::UnlockInventory(bool unlock) { RefreshAndSetTouchable(inventoryFields, unlock); }

void BoardManager::UnlockTiles(FieldController* currentField) {
    if (!currentField) return;
    const core::Neighbours around = core::NeighbourPlaces(currentField->fieldId);
    for (int i = 0; i < around.count; ++i) {
        const int place = around.places[i];
        // The board may be empty or only partly laid out at this moment, so a neighbour's place is
        // checked against the list before it is used.
        if (place >= static_cast<int>(boardFields.size())) continue;
        FieldController* neighbour = boardFields[place];
        if (!neighbour->isTaken) continue;
        if (TileController* tile = neighbour->ThisTileController()) tile->locked = false;
    }
}

void BoardManager::SetSortButtonPressable(bool pressable) {
    if (sortButton) sortButton->interactable = pressable;
}

void BoardManager::ReArrangeTiles() {
    SetSortButtonPressable(false);
    inventoryTiles.clear();
    for (FieldController* field : inventoryFields) {
        ui::UIObject* fieldObject = field->object();
        if (!fieldObject || fieldObject->childCount() == 0) continue;
        ui::UIObject* child = fieldObject->FindChild("Tile");
        if (auto* tile = child ? child->GetComponent<TileController>() : nullptr) inventoryTiles.push_back(tile);
    }
    GameManager* game = GameManager::instance;
    // Successive sorts alternate: autoTimes 0 leads to a colour sort and becomes 1, and the next
    // call sorts by number and sets it back to 0. Without a GameManager it is a colour sort each
    // time.
    if (game && game->autoTimes > 0) {
        game->autoTimes = 0;
        SortByNumber();
    } else {
        if (game) game->autoTimes = 1;
        SortByColour();
    }
    StartRoutine(ReActivateSort());
}

void BoardManager::SortByNumber() {
    topRow.clear();
    bottomRow.clear();
    std::vector<TileController*> sorted = inventoryTiles;
    SortByShownNumber(sorted);
    // Fills the rack from place 0 without gaps, running on from the top row into the bottom one.
    for (size_t k = 0; k < sorted.size() && k < inventoryFields.size(); ++k) {
        StartRoutine(MoveInvTween(FieldOf(sorted[k]), inventoryFields[k], sorted[k]));
    }
    inventoryTiles = sorted;
}

void BoardManager::SortByColour() {
    Groups groups;
    for (TileController* tile : inventoryTiles) {
        if (tile->isPlaced) continue;
        if (tile->tileColor < kR || tile->tileColor > kJ) continue;
        groups[tile->tileColor].push_back(tile);
    }
    // Jokers are left out of this loop and keep their rack order.
    for (int g = kR; g <= kG; ++g) SortByShownNumber(groups[g]);

    topRow.clear();
    bottomRow.clear();
    // The first split whose rows both hold at most 10 tiles wins. With 6 red, 5 blue, 3 yellow, 2
    // green and a joker, red and blue make 11 and fail; red and yellow make 9 over 8 and are
    // taken. When nothing fits, as with 11 reds, both rows stay empty and no tile moves.
    for (const RowChoice& choice : RowChoices()) {
        if (CountOf(groups, choice.top) <= kRackRowLength && CountOf(groups, choice.bottom) <= kRackRowLength) {
            AppendGroups(groups, choice.top, topRow);
            AppendGroups(groups, choice.bottom, bottomRow);
            break;
        }
    }
    for (size_t k = 0; k < topRow.size(); ++k) {
        StartRoutine(MoveInvTween(FieldOf(topRow[k]), inventoryFields[k], topRow[k]));
    }
    for (size_t k = 0; k < bottomRow.size(); ++k) {
        StartRoutine(MoveInvTween(FieldOf(bottomRow[k]), inventoryFields[kRackRowLength + k], bottomRow[k]));
    }
}

engine::Routine BoardManager::ReActivateSort() {
    co_await engine::Wait(kSortButtonPause);
    SetSortButtonPressable(true);
}

engine::Routine BoardManager::MoveInvTween(FieldController* from, FieldController* to, TileController* tile) {
    ui::ObjectRef tileObject = tile->object();
    ui::ObjectRef target = to->object();
    tileObject->SetParent(tileAnimatorHolder, true);
    if (from) from->isTaken = false;
    to->isTaken = true;
    ui::Tween::Move(tileObject.Get(), target->WorldPosition(), kSortMoveSeconds).SetEase(ui::Ease::OutQuad);
    sortMoves_.push_back({tileObject, target, to});
    co_await engine::Wait(kSortSettleSeconds);
    // Looks the move up by its tile and not by a remembered index, because other moves settling
    // first shift the entries, and SettleSortMoves may have removed this one already.
    for (size_t k = 0; k < sortMoves_.size(); ++k) {
        if (sortMoves_[k].tile.Get() == tileObject.Get()) {  // not settled early
            Settle(k);
            break;
        }
    }
}

void BoardManager::Settle(size_t k) {
    // Copied before the erase, which would otherwise leave a reference to a removed entry.
    SortMove move = sortMoves_[k];
    sortMoves_.erase(sortMoves_.begin() + static_cast<std::ptrdiff_t>(k));
    if (!move.tile || !move.target) return;  // the tile or its field went away meanwhile
    move.tile->SetParent(move.target.Get(), true);
    move.field->thisTile = move.tile.Get();
}

// Settle removes its entry even when the tile or field is gone, so the list shrinks on each pass
// and the loop ends.
void BoardManager::SettleSortMoves() {
    while (!sortMoves_.empty()) Settle(0);
}
