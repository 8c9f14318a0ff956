/*
 * Stands between the tile objects and the rule code in core. CopyBoard turns the board into a grid
 * of plain values, core functions infer jokers or judge that grid, and the results go back to
 * tiles by place, so tiles must not move between copy and write-back. CheckForJokers ends in
 * CheckAllTiles when letsPlay is true; that check reports through onCheckTilesResponse and starts
 * a shake on wrong tiles. The letsShake flag is shared by the running shakes.
 */
#include "client/game/Validator.h"

#include "client/game/BoardManager.h"
#include "client/game/FieldController.h"
#include "client/game/TileController.h"
#include "core/BoardJudge.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIObject.h"

namespace {

std::vector<int> PossibleColours(const TileController& tile) {
    std::vector<int> colours;
    if (tile.isJoker) {
        for (int k = 0; k < core::kTileColours; ++k) {
            if (tile.jokerColor[k]) colours.push_back(k);
        }
    } else {
        colours.push_back(tile.tileColor);
    }
    return colours;
}

// Each step of a shake turns to an angle, not by one: a shake begun while an earlier one still
// turns the tile (Play pressed again) then never adds up past the angle.
void TurnTo(ui::UIObject* tile, float angle) {
    // From 5 to -5 this turns by -10; a shake starting at 3 turns by -8 and lands on the same
    // angle.
    ui::Tween::RotateBy(tile, angle - tile->rect.localRotation, Validator::kShakeTime);
}

void RefreshBookkeeping(const std::vector<FieldController*>& fields) {
    for (FieldController* field : fields) field->RefreshFromChildren();
}

}  // namespace

Validator::Validator() : SingleInstance(this) {}

Validator::~Validator() = default;

TileController* Validator::TileAt(int place) const {
    const BoardManager* board = BoardManager::instance;
    if (!board || place < 0 || place >= static_cast<int>(board->boardFields.size())) return nullptr;
    return TileController::OnField(board->boardFields[place]->object());
}

// Empty cells keep their defaults, and changes to the grid reach no tile until a caller writes
// them back.
core::BoardGrid Validator::CopyBoard() const {
    core::BoardGrid grid;
    for (int p = 0; p < core::kGridCells; ++p) {
        const TileController* tile = TileAt(p);
        if (!tile) continue;
        core::BoardCell& cell = grid.At(p);
        cell.occupied = true;
        cell.number = tile->tileNumber;
        cell.colour = tile->tileColor;
        cell.isJoker = tile->isJoker;
        cell.jokerColor = tile->jokerColor;
    }
    return grid;
}

// Inference runs on the copy. Afterwards the possible colours go to every tile on the board, but
// number and colour just to jokers. With letsPlay false a joker's neighbours are locked; with true
// the board is judged instead.
void Validator::CheckForJokers(bool letsPlay) {
    BoardManager* board = BoardManager::instance;
    if (!board) return;
    RefreshBookkeeping(board->allFields);
    core::BoardGrid grid = CopyBoard();
    core::InferAllJokers(grid, letsPlay);
    for (int p = 0; p < core::kGridCells; ++p) {
        TileController* tile = TileAt(p);
        if (!tile) continue;
        const core::BoardCell& cell = grid.At(p);
        tile->jokerColor = cell.jokerColor;
        if (tile->isJoker) {
            tile->tileNumber = cell.number;
            tile->tileColor = cell.colour;
            if (!letsPlay) LockTilesAround(p);
        }
    }
    if (letsPlay) CheckAllTiles();
}

void Validator::LockTilesAround(int jokerPlace) {
    // The right border list stops at 209 (the corner 224 has no right neighbour to guard);
    // the left one runs 0..210.
    rightBorder.clear();
    leftBorder.clear();
    for (int p = core::kGridSide - 1; p < core::kGridCells - 1; p += core::kGridSide) rightBorder.push_back(p);
    for (int p = 0; p < core::kGridCells; p += core::kGridSide) leftBorder.push_back(p);
    const core::Neighbours around = core::NeighbourPlaces(jokerPlace);
    for (int i = 0; i < around.count; ++i) {
        // TileDragController::OnPointerDown refuses a locked tile, so the joker's neighbours stay
        // put.
        if (TileController* tile = TileAt(around.places[i])) tile->locked = true;
    }
}

bool Validator::CheckMatch(const std::vector<int>& l1, const std::vector<int>& l2) {
    for (int a : l1) {
        for (int b : l2) {
            if (a == b) return true;
        }
    }
    return false;
}

// currTile just fills currColors; the verdict rests on what lies at originalField in the copy, and
// an empty place gives false.
bool Validator::CheckTilesAround(int originalField, TileController* currTile) {
    if (!currTile || !core::BoardGrid::IsPlace(originalField)) return false;
    rowCount = 0;
    currColors = PossibleColours(*currTile);
    core::BoardGrid grid = CopyBoard();
    if (!grid.At(originalField).occupied) return false;
    return core::CheckTilesAround(grid, originalField, has2Jokers);
}

void Validator::CheckAllTiles() {
    BoardManager* board = BoardManager::instance;
    if (board) board->validatedTiles.clear();
    errorTiles.clear();
    allOK = true;

    const core::BoardGrid grid = CopyBoard();
    const core::BoardVerdict verdict = core::CheckAllTiles(grid);
    for (int i = 0; i < verdict.validatedCount; ++i) {
        TileController* tile = TileAt(verdict.validated[i]);
        currColors = PossibleColours(*tile);
        if (board) board->validatedTiles.push_back(tile);
    }
    errorTiles.assign(verdict.errorTiles.begin(), verdict.errorTiles.begin() + verdict.errorCount);
    // Only this check's lines count: a flag left by an earlier single-tile check must not
    // fail a legal board.
    has2Jokers = verdict.has2Jokers;

    if (errorTiles.empty() && !has2Jokers) {
        allOK = true;
        onCheckTilesResponse.Invoke(true);
        return;
    }
    // Reached with no error places when has2Jokers alone refuses the board: allOK is then true,
    // nothing shakes, and listeners still get false.
    allOK = errorTiles.empty();
    ShakeErrors();
    has2Jokers = false;
    onCheckTilesResponse.Invoke(false);
}

void Validator::ShakeErrors() {
    for (int place : errorTiles) {
        if (TileController* tile = TileAt(place)) StartRoutine(DoShake(tile));
    }
}

// Loops through 5, -5 and 0 degrees while letsShake holds, fading to half and back. The flag is
// tested just after the upright, opaque step, so a stopped shake leaves the tile straight.
// isShaking refuses a second shake on the same tile and stays set on return until ResetAllShakes
// or a press clears it.
engine::Routine Validator::DoShake(TileController* currTile) {
    if (!currTile || !ui::UIObject::Alive(currTile->object()) || currTile->isShaking) co_return;
    ui::ObjectRef tile = currTile->object();
    currTile->isShaking = true;
    letsShake = true;

    TurnTo(tile.Get(), 5);
    co_await engine::Wait(kShakeTime);
    // The tile may be destroyed during a wait, so the reference is tested after each one.
    while (tile) {
        TurnTo(tile.Get(), -5);
        ui::Tween::Alpha(tile.Get(), 0.5f, kShakeTime);
        co_await engine::Wait(kShakeTime);
        if (!tile) co_return;
        TurnTo(tile.Get(), 0);
        ui::Tween::Alpha(tile.Get(), 1.0f, kShakeTime);
        co_await engine::Wait(kShakeTime);
        if (!tile || !letsShake) co_return;
        TurnTo(tile.Get(), 5);
        co_await engine::Wait(kShakeTime);
    }
}

// Clears the flags and lets the shakes end by themselves: the caller sets letsShake to false
// first, as TileDragController::OnPointerDown does. Fields not marked as taken are skipped.
void Validator::ResetAllShakes() {
    BoardManager* board = BoardManager::instance;
    if (!board) return;
    for (FieldController* field : board->allFields) {
        if (!field->isTaken) continue;
        field->RefreshFromChildren();
        if (TileController* tile = field->ThisTileController()) tile->isShaking = false;
    }
}
