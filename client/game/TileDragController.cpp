/*
 * Carries a tile from press to landing. OnPointerDown lifts it off its field and records it as
 * GameManager's itemBeingDragged; OnDrag moves it and tracks the nearest permitted field;
 * OnPointerUp settles the target, updates the rack list and starts the routines that animate the
 * drop, slide rack neighbours aside and send a replaced joker back. Handlers and routines share
 * the drag state through GameManager, BoardManager::closestField and this component's fields, so
 * TileTween and JokerTween copy what they need before their first wait.
 */
#include "client/game/TileDragController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "client/backend/DataManager.h"
#include "client/game/BoardManager.h"
#include "client/game/BoardViewController.h"
#include "client/game/FieldController.h"
#include "client/game/GameManager.h"
#include "client/game/TileController.h"
#include "client/game/Validator.h"
#include "client/shell/StyleManager.h"
#include "client/shell/Tweens.h"
#include "core/MatchCodes.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

namespace {

constexpr float kDropSeconds = 0.2f;
// Slightly longer than the 0.2 s move, so the tile is parented to its field after the move has run
// out.
constexpr float kDropSettleSeconds = 0.21f;
constexpr float kSlideSeconds = 0.3f;
constexpr float kGrowFactor = 1.25f;  // a lifted tile grows by a quarter
constexpr int kRackPlaces = 20;

bool MyTurn() {
    const GameManager* gm = GameManager::instance;
    const DataManager* dm = DataManager::instance;
    if (!gm || !dm || !dm->thisUser) return false;
    return gm->thisGame.whosTurn.value_or("") == dm->thisUser->userId;
}

bool Finished() {
    const GameManager* gm = GameManager::instance;
    if (!gm) return false;
    const std::string status = gm->thisGame.status.value_or("");
    return status == core::Status::Closed || status == core::Status::RetiredLost || status == core::Status::RetiredWon;
}

void SetTouchable(ui::UIObject* o, bool touchable) {
    if (!o) return;
    auto* group = o->GetComponent<ui::CanvasGroup>();
    if (!group) group = o->AddComponent<ui::CanvasGroup>();
    group->blocksRaycasts = touchable;
}

void SetPressable(ui::Button* button, bool pressable) {
    if (button) button->interactable = pressable;
}

void DestroyFrames(FieldController* field) {
    if (!field || !field->object()) return;
    // Runs from the last child down, so a removal cannot shift an index still to be visited.
    for (size_t k = field->object()->childCount(); k-- > 0;) {
        ui::UIObject* child = field->object()->GetChild(k);
        if (child && child->name() == "Frame") ui::UIObject::Destroy(child);
    }
}

float Distance(ui::Vec2 a, ui::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The rack place of a rack field: its name is "Inv" followed by the place.
int RackPlace(const FieldController* field) {
    // "Inv12" gives 12. When no number can be read after the prefix, stoi throws and the field's
    // fieldId serves instead, as it does for other names.
    const std::string& name = field->object()->name();
    if (name.rfind("Inv", 0) == 0) {
        try {
            return std::stoi(name.substr(3));
        } catch (...) {
        }
    }
    return field->fieldId;
}

void ScaleTile(TileController* tile, float size) {
    if (auto* scale = tile->object()->GetComponent<TileScaleController>()) scale->Animate(size);
    else tile->object()->SetSizeWithCurrentAnchors({size, size});
}

}  // namespace

TileController* TileDragController::Tile() const { return object()->GetComponent<TileController>(); }

bool TileDragController::Blocked() const {
    const TileController* tile = Tile();
    return isInactive || Finished() || !tile || tile->locked;
}

// Scans once for the smallest distance among fields that pass the rules. Rack fields pass even
// when occupied, since OnPointerUp can make room; board fields pass on the player's turn when
// empty, holding this tile, or holding a joker it can replace. When nothing passes, isJokerSwap
// and the joker fields keep their old values, which is why OnPointerUp clears the flag first.
FieldController* TileDragController::FindCandidate(ui::Vec2 tilePosition) {
    const BoardManager* bm = BoardManager::instance;
    const TileController* tile = Tile();
    if (!bm || !tile) return nullptr;
    const bool myTurn = MyTurn();
    FieldController* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    bool swap = false;
    FieldController* swapField = nullptr;
    TileController* swapJoker = nullptr;
    for (FieldController* field : bm->allFields) {
        if (!field || !field->object()) continue;
        const float d = Distance(field->object()->WorldPosition(), tilePosition);
        if (!(d < bestDistance)) continue;
        if (!field->isField) {
            // A tile that was on the board when the turn began may not go to the rack.
            if (tile->onTable) continue;
            best = field, bestDistance = d, swap = false;
            continue;
        }
        if (!myTurn) continue;
        TileController* lying = TileController::OnField(field->object());
        if (!lying || lying == tile) {
            best = field, bestDistance = d, swap = false;
            continue;
        }
        // The range test protects the four-entry jokerColor index: a freed joker carries colour 4.
        // A tile with number 7 and colour 1 can replace a joker standing for 7 while jokerColor[1]
        // is true.
        const bool colourFits = tile->tileColor >= 0 && tile->tileColor < 4 && lying->jokerColor[tile->tileColor];
        if (lying->isJoker && lying->tileNumber == tile->tileNumber && colourFits) {
            best = field, bestDistance = d, swap = true, swapField = field, swapJoker = lying;
        }
    }
    if (best) {
        isJokerSwap = swap;
        if (swap) lockedField = swapField, jokerTile = swapJoker;
    }
    return best;
}

void TileDragController::OnPointerDown(const ui::PointerEvent&) {
    // A lifted tile ends the marks of a refused lay: the player is fixing it.
    if (BoardViewController* view = BoardViewController::instance) view->ClearLayFaults();
    GameManager* gm = GameManager::instance;
    BoardManager* bm = BoardManager::instance;
    TileController* tile = Tile();
    if (!gm || !bm || !tile) return;
    if (isInactive) {
        if (!MyTurn()) return;
        bm->UnlockBoard(true);
        bm->UnlockInventory(true);
    }
    if (gm->swapMode || Finished() || tile->locked) return;
    savedField = nullptr;
    startParent = object()->parent() ? object()->parent()->GetComponent<FieldController>() : nullptr;
    gm->startParent = startParent;
    // Comes before the lift because ResetAllShakes skips fields that are not taken, and the start
    // field is freed just below.
    if (gm->Validator) {
        gm->Validator->letsShake = false;
        gm->Validator->ResetAllShakes();
    }
    gm->autoTimes = 0;
    // The buttons stay off while a tile is in the air; ResetButtonState turns them back on after
    // the drop.
    if (BoardViewController* view = BoardViewController::instance) {
        for (ui::Button* b : {view->playButton, view->passButton, view->homeButton, view->clearButton,
                              view->menuButton, view->autoSortButton})
            SetPressable(b, false);
    }
    if (startParent) {
        startParent->isTaken = false;
        startParent->thisTile = nullptr;
    }
    // Leaving its field makes the start place read as empty, since OnField looks at the field's
    // children; MakeRoom can then slide neighbours into it.
    if (bm->userTileHolder) object()->SetParent(bm->userTileHolder, true);
    gm->itemBeingDragged = tile;
    const bool myTurn = MyTurn();
    for (FieldController* field : bm->allFields) {
        if (TileController* other = TileController::OnField(field->object()); other && other != tile)
            SetTouchable(other->object(), false);
    }
    if (!myTurn) SetTouchable(object(), false);
    tile->isShaking = false;
    ScaleTile(tile, object()->Size().x * kGrowFactor);
}

void TileDragController::OnDrag(const ui::PointerEvent& e) {
    if (Blocked()) return;
    const GameManager* gm = GameManager::instance;
    if (!gm || gm->itemBeingDragged != Tile()) return;
    object()->SetWorldPosition(e.world);
    SetTouchable(object(), false);
    closetsField = FindCandidate(object()->WorldPosition());
    if (closetsField != savedField) {
        DestroyFrames(savedField);
        savedField = closetsField;
    }
}

// Looks outward from p for the nearest gap on either side and lists the places up to it, p first;
// equal distances go right. With places 3, 4 and 5 taken, p = 4 finds gaps at 2 and 6, both 2
// away, and returns 4, 5 with step 1; p = 3 returns 3 with step -1.
TileDragController::RoomMove TileDragController::MakeRoom(int p, const std::vector<bool>& taken) {
    RoomMove move;
    const int n = static_cast<int>(taken.size());
    if (p < 0 || p >= n || !taken[p]) return move;
    int l = -1, r = -1;
    for (int k = p - 1; k >= 0; --k)
        if (!taken[k]) { l = k; break; }
    for (int k = p + 1; k < n; ++k)
        if (!taken[k]) { r = k; break; }
    // 100 stands for no gap on that side; a rack of 20 places gives real distances of at most 19.
    // A full rack therefore yields the empty move.
    const int dLeft = l >= 0 ? p - l : 100;
    const int dRight = r >= 0 ? r - p : 100;
    if (dLeft == 100 && dRight == 100) return move;
    if (dLeft < dRight) {
        move.step = -1;
        for (int k = p; k > l; --k) move.places.push_back(k);
    } else {
        move.step = 1;
        for (int k = p; k < r; ++k) move.places.push_back(k);
    }
    return move;
}

void TileDragController::OnPointerUp(const ui::PointerEvent& event) {
    GameManager* gm = GameManager::instance;
    BoardManager* bm = BoardManager::instance;
    TileController* tile = Tile();
    if (gm && tile && gm->swapMode && !tile->isPlaced) {  // a tap chooses it for the exchange
        tile->ActivateDeactivateTile();
        return;
    }
    if (!gm || !bm || !tile || isInactive || tile->locked || !gm->itemBeingDragged) return;
    if (gm->itemBeingDragged != tile) return;
    DestroyFrames(savedField);
    savedField = nullptr;
    // Cleared because OnDrag may have left it set over a joker, and a release outside the window
    // runs no new search.
    isJokerSwap = false;
    // Let go outside the window, the tile goes back where it came from, not to the nearest field.
    const bool outside = event.screen.x < 0 || event.screen.y < 0 || event.screen.x > ui::Scene::kReferenceWidth ||
                         event.screen.y > ui::Scene::kReferenceHeight;
    if (outside) bm->closestField = startParent;
    else if (FieldController* found = FindCandidate(object()->WorldPosition())) bm->closestField = found;
    FieldController* target = bm->closestField;
    if (!target) target = startParent;  // nothing qualifies and nothing before: back home
    if (!target) return;
    bm->closestField = target;
    tile->invNumber = target->fieldId;
    auto& rack = bm->inventoryTiles;
    // Keeps inventoryTiles in step with where the tile goes; the lookup stops a tile moved within
    // the rack from being listed twice.
    const auto inRack = std::find(rack.begin(), rack.end(), tile);
    if (inRack != rack.end() && target->isField) rack.erase(inRack);
    else if (inRack == rack.end() && !target->isField) rack.push_back(tile);
    // In a joker swap the count is not final yet: with 14 rack tiles, the laid one leaves 13 and
    // the joker makes 14 again, so JokerTween sets the button after adding it.
    if (!isJokerSwap) SetPlayButtonState();
    bm->parentObject = target->object();

    if (!target->isField && TileController::OnField(target->object())) {
        std::vector<bool> taken(kRackPlaces, false);
        std::vector<FieldController*> byPlace(kRackPlaces, nullptr);
        for (FieldController* f : bm->inventoryFields) {
            const int place = RackPlace(f);
            if (place < 0 || place >= kRackPlaces) continue;
            byPlace[place] = f;
            taken[place] = TileController::OnField(f->object()) != nullptr;
        }
        const int p = RackPlace(target);
        const RoomMove move = MakeRoom(p, taken);
        for (int k : move.places) {
            FieldController* from = byPlace[k];
            FieldController* to = byPlace[k + move.step];
            TileController* neighbour = from ? TileController::OnField(from->object()) : nullptr;
            if (from && to && neighbour) StartRoutine(MoveInvTween(k, k + move.step, from, to, neighbour));
        }
    }
    // Started after the neighbours' moves: MoveInvTween may have marked the target as free, and
    // TileTween then marks it as taken by the dropped tile.
    StartRoutine(TileTween(0, target->object()->Size().x));
    StartRoutine(ResetButtonState());
    if (isJokerSwap) StartRoutine(JokerTween(kDropSettleSeconds));
}

// Compares the rack list with the game's playerTiles by count, not by content; a missing list
// counts as 0.
void TileDragController::SetPlayButtonState() {
    const BoardManager* bm = BoardManager::instance;
    const GameManager* gm = GameManager::instance;
    BoardViewController* view = BoardViewController::instance;
    if (!bm || !gm || !view || !view->playButton) return;
    ui::UIObject* o = view->playButton->object();
    auto* tweens = o->GetComponent<Tweens>();
    if (bm->inventoryTiles.size() == gm->thisGame.playerTiles.value_or(std::vector<std::string>{}).size()) {
        if (tweens && o->activeInHierarchy()) {
            tweens->objectState = Tweens::AniState::OPEN;
            tweens->AnimationStart();
        } else {
            o->SetActive(false);
        }
        view->playButtonActive = false;
    } else if (!view->playButtonActive) {
        // The playButtonActive test keeps a second laid tile from restarting the opening
        // animation.
        o->SetActive(true);
        if (tweens) {
            tweens->objectState = Tweens::AniState::CLOSED;
            tweens->AnimationStart();
        }
        view->playButtonActive = true;
    }
}

// Takes the target from closestField when it starts, so a later drop cannot redirect it, and books
// the field before the first wait.
engine::Routine TileDragController::TileTween(float delay, float size) {
    BoardManager* bm = BoardManager::instance;
    FieldController* target = bm ? bm->closestField : nullptr;
    TileController* tile = Tile();
    if (!bm || !target || !tile) co_return;
    ui::ObjectRef targetObject = target->object();
    target->isTaken = true;
    target->thisTile = object();
    if (delay > 0) co_await engine::Wait(delay);
    float finalSize = size;
    // While zoomed, size 40 becomes 80 for a tile going from rack to board and 20 for the way
    // back; a move within one area keeps 40. isPlaced still tells the old area here and changes
    // after landing.
    if (bm->isZoomed) {
        if (!tile->isPlaced && target->isField) finalSize = size * 2;
        else if (tile->isPlaced && !target->isField) finalSize = size / 2;
    }
    ScaleTile(tile, finalSize);
    ui::Tween::Move(object(), targetObject->WorldPosition(), kDropSeconds).SetEase(ui::Ease::OutQuad);
    co_await engine::Wait(kDropSettleSeconds);
    if (!targetObject.Get()) co_return;
    if (GameManager* gm = GameManager::instance) gm->startParent = nullptr;
    object()->SetParent(targetObject.Get(), false);
    object()->SetLocalPosition({0, 0});
    object()->SetSizeWithCurrentAnchors({finalSize, finalSize});
    tile->isPlaced = target->isField;
    bm->UnlockBoard(MyTurn());
    bm->UnlockInventory(true);
    SetTouchable(object(), true);
    // Another tile may have been lifted during the wait; its drag must not be ended here.
    if (GameManager* gm = GameManager::instance; gm && gm->itemBeingDragged == tile) gm->itemBeingDragged = nullptr;
}

engine::Routine TileDragController::MoveInvTween(int, int, FieldController* from, FieldController* to,
                                                 TileController* tile) {
    BoardManager* bm = BoardManager::instance;
    if (!bm || !from || !to || !tile) co_return;
    ui::ObjectRef tileObject = tile->object();
    ui::ObjectRef toObject = to->object();
    // The neighbour travels under tileAnimatorHolder, so it is off its field when the dropped tile
    // is parented there after 0.21 s, while this slide still runs to 0.3 s.
    if (bm->tileAnimatorHolder) tileObject->SetParent(bm->tileAnimatorHolder, true);
    from->isTaken = false;
    from->thisTile = nullptr;
    to->isTaken = true;
    to->thisTile = tileObject.Get();
    ui::Tween::Move(tileObject.Get(), toObject->WorldPosition(), kSlideSeconds).SetEase(ui::Ease::OutQuad);
    co_await engine::Wait(kSlideSeconds);
    if (!tileObject.Get() || !toObject.Get()) co_return;
    tileObject->SetParent(toObject.Get(), false);
    tileObject->SetLocalPosition({0, 0});
    SetTouchable(tileObject.Get(), true);
}

engine::Routine TileDragController::JokerTween(float delay) {
    BoardManager* bm = BoardManager::instance;
    // Copied before the wait, as a new press or drag can overwrite these fields.
    TileController* joker = jokerTile;
    FieldController* home = startParent;
    FieldController* jokerField = lockedField;
    if (!bm || !joker || !home) co_return;
    ui::ObjectRef jokerObject = joker->object();
    ui::ObjectRef homeObject = home->object();
    // Once off its field, the joker is no longer child 0 there, where OnField will look for the
    // tile replacing it.
    if (bm->userTileHolder) jokerObject->SetParent(bm->userTileHolder, true);
    ui::Tween::Move(jokerObject.Get(), homeObject->WorldPosition(), kDropSeconds).SetEase(ui::Ease::OutQuad);
    const float size = bm->isZoomed ? bm->invGridSize / 2 : bm->invGridSize;
    if (size > 0) ScaleTile(joker, size);
    co_await engine::Wait(delay);
    if (!jokerObject.Get() || !homeObject.Get()) co_return;
    jokerObject->SetParent(homeObject.Get(), false);
    jokerObject->SetLocalPosition({0, 0});
    home->isTaken = true;
    home->thisTile = jokerObject.Get();
    // The joker gives up the tile it stood for: number 0, colour 4 and four possible colours,
    // ready to be inferred anew.
    joker->tileNumber = 0;
    joker->tileColor = 4;
    joker->isPlaced = joker->onTable = joker->locked = false;
    joker->jokerColor = {true, true, true, true};
    if (std::find(bm->inventoryTiles.begin(), bm->inventoryTiles.end(), joker) == bm->inventoryTiles.end())
        bm->inventoryTiles.push_back(joker);
    bm->UnlockTiles(jokerField);
    isJokerSwap = false;
    SetPlayButtonState();
}

// Waits for the landing before undoing OnPointerDown's switch-off; the play, pass and clear
// buttons come back on the player's own turn alone.
engine::Routine TileDragController::ResetButtonState() {
    co_await engine::Wait(kDropSettleSeconds);
    BoardViewController* view = BoardViewController::instance;
    if (!view) co_return;
    for (ui::Button* b : {view->homeButton, view->menuButton, view->autoSortButton}) SetPressable(b, true);
    if (MyTurn())
        for (ui::Button* b : {view->playButton, view->passButton, view->clearButton}) SetPressable(b, true);
}

void TileScaleController::Animate(float size) {
    if (tween_) ui::Tween::Cancel(tween_);
    tween_ = ui::Tween::Size(object(), {size, size}, speed > 0 ? 1.0f / speed : 0.2f).SetEase(ui::Ease::OutQuad);
}

void TileGlowController::StartGlow() {
    isTweening = true;
    ui::UIObject* o = object();
    // The alpha is put back to 1 at the end, as the fade may stop at a half-faded value.
    tweenid = ui::Tween::Alpha(o, 0.5f, 1.0f).SetPingPong(5).SetOnComplete([this] {
        if (auto* group = object()->GetComponent<ui::CanvasGroup>()) group->alpha = 1;
        isTweening = false;
    });
}

// Restores alpha and flag itself, so the outcome does not depend on the completion callback.
void TileGlowController::StopGlow() {
    if (tweenid) ui::Tween::Cancel(tweenid);
    if (auto* group = object()->GetComponent<ui::CanvasGroup>()) group->alpha = 1;
    isTweening = false;
}

void TileGlowController::StartErrorGlow() {
    if (!thisGlow) return;
    ui::Color red = StyleManager::instance ? StyleManager::instance->red : ui::Color{0.9f, 0.28f, 0.3f, 1};
    // Starts fully transparent so the tint fades in; without a StyleManager a built-in red is
    // used.
    red.a = 0;
    thisGlow->color = red;
    ui::Tween::ColorAlpha(thisGlow, 0.7f, 1.0f).SetPingPong(5);
}
