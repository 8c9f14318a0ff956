/*
 * Turns the tiles lying in the board and rack fields into formatted strings for a turn.
 * CheckBoardBeforeSend empties its lists, settles running sort moves, refuses if a field holds two
 * tiles, and only then walks the board and after it the rack. Because the refusals come before the
 * walks, they leave the lists empty and the match's id counter untouched.
 */
#include "client/game/BoardCheckController.h"

#include "client/game/BoardManager.h"
#include "client/game/FieldController.h"
#include "client/game/GameManager.h"
#include "client/game/TileController.h"
#include "client/time/QB.h"
#include "core/Tiles.h"
#include "platform/device/PlatformLog.h"
#include "platform/ui/UIObject.h"

namespace {

size_t TileCount(const FieldController* field) {
    const ui::UIObject* object = field->object();
    return object ? object->childCount() : 0;
}

void Diagnose(std::string_view line) {
    QB::Log("BOARDCHECK", line);
    device::PlatformLog::Write(line);
}

// A field holding two or more tiles is a broken screen state.
bool HasDoubledField(const BoardManager& board) {
    // Both loops run to their end instead of stopping at the first hit, so each doubled field gets
    // its own log line.
    bool doubled = false;
    for (const FieldController* field : board.boardFields) {
        if (TileCount(field) > 1) {
            Diagnose("ERROR ON THE BOARD! place " + std::to_string(field->fieldId));
            doubled = true;
        }
    }
    for (const FieldController* field : board.inventoryFields) {
        if (TileCount(field) > 1) {
            Diagnose("ERROR IN THE INVENTORY!");
            doubled = true;
        }
    }
    return doubled;
}

// Id 0 stands for no id yet. The counter holds the next free one: with saveId 7 the tile gets 7
// and the counter moves to 8. The caller must have checked GameManager::instance.
void GiveIdIfMissing(TileController& tile) {
    if (tile.tileId != 0) return;
    core::Game& match = GameManager::instance->thisGame;
    tile.tileId = match.saveId;
    match.saveId += 1;
}

// Jokers are always written as colour 4, number 0, whatever the validator inferred.
std::string PlacedTileString(int place, const TileController& tile) {
    core::PlacedTile placed;
    placed.place = place;
    placed.colour = tile.isJoker ? core::kJokerColour : tile.tileColor;
    placed.number = tile.isJoker ? core::kJokerNumber : tile.tileNumber;
    placed.id = tile.tileId;
    return core::FormatPlacedTile(placed);
}

}  // namespace

BoardCheckController::BoardCheckController() : SingleInstance(this) {}

BoardCheckController::~BoardCheckController() = default;

bool BoardCheckController::CheckBoardBeforeSend() {
    usedTileIds.clear();
    boardTiles.clear();
    newTiles.clear();
    inventoryTiles.clear();
    playerTilesSum = 0;
    BoardManager* board = BoardManager::instance;
    // Without an open match no id can be handed out, and the lists would be sent without them.
    if (!board || !GameManager::instance) return false;
    // A tile moved by a sort that is still running belongs to its new rack field.
    board->SettleSortMoves();
    if (HasDoubledField(*board)) return false;

    for (size_t i = 0; i < board->boardFields.size(); ++i) {
        const FieldController* field = board->boardFields[i];
        // Doubled fields are ruled out by now, so this skips the empty ones.
        if (TileCount(field) != 1) continue;
        TileController* tile = TileController::OnField(field->object());
        if (!tile) continue;
        tile->onTable = true;
        GiveIdIfMissing(*tile);
        std::string text = PlacedTileString(static_cast<int>(i), *tile);
        // The copy for newTiles has to come first, since the next line moves the text away.
        if (tile->fromPlayer) newTiles.push_back(text);
        boardTiles.push_back(std::move(text));
    }

    for (size_t i = 0; i < board->inventoryFields.size(); ++i) {
        const FieldController* field = board->inventoryFields[i];
        if (TileCount(field) != 1) continue;
        TileController* tile = TileController::OnField(field->object());
        if (!tile) continue;
        GiveIdIfMissing(*tile);
        inventoryTiles.push_back(PlacedTileString(static_cast<int>(i), *tile));
        // A rack of 5, 9 and a joker sums to 5 + 9 + 15 = 29.
        playerTilesSum += tile->isJoker ? core::kJokerValue : tile->tileNumber;
    }
    return true;
}
