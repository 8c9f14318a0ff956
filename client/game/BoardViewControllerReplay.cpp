/*
 * Replays the opponent's last move as a timed chain and fills the popup that announces it.
 * AnimateBoardTiles flies the tiles that changed place, AnimateNewBoardTiles then builds the newly
 * laid ones, and UnlockTiles ends the chain. LetsMoveTile starts each flight together with an
 * AttachTileToBoard routine that puts the tile on its field when the flight is over. The steps are
 * tied together only by delays: the member tweenDelay grows with each tile and sets when the next
 * step begins. BoardManager's tile lists and the fields are the shared state, and they change on
 * attachment, not at take-off.
 */
#include "client/game/BoardViewController.h"

// The replay of the opponent's last move, and the turn-taken popup.

#include "core/BoardFaults.h"

#include <algorithm>
#include <any>
#include <cstdlib>

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/ChatMessagesHandler.h"
#include "client/backend/CloudScriptData.h"
#include "client/backend/DataManager.h"
#include "client/backend/GameDataHandler.h"
#include "client/backend/GetPlayerGamesHandler.h"
#include "client/game/BoardManager.h"
#include "client/game/FieldController.h"
#include "client/game/GameManager.h"
#include "client/game/TileController.h"
#include "client/game/TileDragController.h"
#include "client/game/Validator.h"
#include "client/shell/AppManager.h"
#include "client/shell/PopupManager.h"
#include "client/time/QB.h"
#include "client/shell/StyleManager.h"
#include "client/shell/Tweens.h"
#include "client/shell/WaitingButton.h"
#include "client/text/LanguageManager.h"
#include "client/text/TextTemplates.h"
#include "client/time/Utilities.h"
#include "core/MatchCodes.h"
#include "platform/device/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Templates.h"
#include "platform/ui/Tween.h"
#include "core/Tiles.h"
#include "platform/ui/UIObject.h"
#include "client/game/BoardViewControllerParts.h"

using namespace board_view;

// --- The replay --------------------------------------------------------------------------------

void BoardViewController::AnimateBoardTiles() {
    // Compares the tiles on the board with the record and moves those whose place differs. Starts
    // are 0.25 s apart: two moved tiles leave at 0.025 and 0.275, and the next step begins at
    // 0.525. A flight takes 0.4 s, so neighbouring flights overlap. With nothing to move, the next
    // step begins after 0.025 s.
    const GameManager* gm = GameManager::instance;
    BoardManager* bm = BoardManager::instance;
    if (!gm || !bm) return;
    tweenDelay = kTileStep;
    tweenDelay2 = kMoveStep;
    AdminLog("tweenDelay: " + std::to_string(tweenDelay) + " (AnimateBoardTiles Start)");
    AdminLog("tweenDelay2: " + std::to_string(tweenDelay2) + " (AnimateBoardTiles Start)");
    if (stepHook) stepHook("AnimateBoardTiles");
    const auto board = gm->thisGame.boardTiles.value_or(std::vector<std::string>{});
    // A copy, so the loop does not depend on the manager's list, to which attaching tiles can
    // append.
    const std::vector<TileController*> tiles = bm->boardTiles;
    for (TileController* tile : tiles) {
        if (!tile || !ui::UIObject::Alive(tile->object())) continue;
        for (const std::string& s : board) {
            const TileParts t = Split(s);
            // Tiles are matched by id, not by colour and number. invNumber holds the place from
            // the last attachment, so a tile already where the record wants it is left alone.
            if (t.id == tile->tileId && t.place != tile->invNumber) {
                LetsMoveTile(tile, t.place, tweenDelay, false, false);
                tile->onTable = true;
                tweenDelay += kMoveStep;
            }
        }
    }
    AdminLog("tweenDelay: " + std::to_string(tweenDelay) + " (AnimateBoardTiles End)");
    AdminLog("tweenDelay2: " + std::to_string(tweenDelay2) + " (AnimateBoardTiles End)");
    ui::Invoke(object(), tweenDelay, [this] { AnimateNewBoardTiles(); });
}

// Builds a tile for each entry of newTiles. Only on the player's own turn do the tiles fly and
// replace what lies on their target; otherwise the loop goes on to the next entry as soon as the
// tile is built.
void BoardViewController::AnimateNewBoardTiles() {
    const GameManager* gm = GameManager::instance;
    BoardManager* bm = BoardManager::instance;
    if (!gm || !bm) return;
    tweenDelay = kTileStep;
    tweenDelay2 = kTileStep;
    AdminLog("tweenDelay: " + std::to_string(tweenDelay) + " (AnimateNewBoardTiles Start)");
    AdminLog("tweenDelay2: " + std::to_string(tweenDelay2) + " (AnimateNewBoardTiles Start)");
    if (stepHook) stepHook("AnimateNewBoardTiles");
    const bool myTurn = Str(gm->thisGame.whosTurn) == OwnId();
    const auto newTiles = gm->thisGame.newTiles.value_or(std::vector<std::string>{});
    for (const std::string& s : newTiles) {
        const TileParts t = Split(s);
        // The board is 15 by 15, so its places run from 0 to 224. The size check also covers a
        // field list that is not filled yet.
        if (t.place > 224 || t.place < 0 || t.place >= static_cast<int>(bm->allFields.size())) continue;
        FieldController* target = bm->allFields[t.place];
        ui::UIObject* parent = myTurn && bm->boardContainer ? bm->boardContainer : target->object();
        TileController* tile = MakeTile(parent, t.colour, t.number, t.id, t.place);
        ui::UIObject* o = tile->object();
        o->rect.anchoredPosition = {0, 0};
        // The flight starts from the opponent's panel, so the tile seems to come from the
        // opponent. This has to follow the anchoredPosition reset, which would otherwise move it
        // away again.
        if (oppPanel) o->SetWorldPosition(oppPanel->WorldPosition());
        o->rect.localScale = {1, 1};
        o->rect.sizeDelta = target->object()->Size();
        tile->onTable = true;
        // AttachTileToBoard later lifts the lock from tiles that are not jokers, so a joker set to
        // locked here stays locked after landing.
        if (t.number == 0) tile->locked = true;
        if (!myTurn) continue;
        // A tile already on the target field gives way to the new one.
        TileController* lying = TileController::OnField(target->object());
        if (ui::UIObject* old = lying ? lying->object() : nullptr; old && old != o) {
            // The old tile leaves both lists before it is destroyed, so no later loop over them
            // meets a pointer to a dead tile. Destruction waits 0.3 s to let the 0.25 s shrink
            // finish, and the field's reference is emptied until the new tile attaches.
            auto it = std::find_if(bm->allTiles.begin(), bm->allTiles.end(),
                                   [&](TileController* x) { return x && x->object() == old; });
            if (it != bm->allTiles.end()) bm->allTiles.erase(it);
            bm->boardTiles.erase(std::remove_if(bm->boardTiles.begin(), bm->boardTiles.end(),
                                                [&](TileController* x) { return x && x->object() == old; }),
                                 bm->boardTiles.end());
            ui::Tween::Scale(old, {0, 0}, 0.25f).SetEase(ui::Ease::InOutQuad);
            ui::UIObject::Destroy(old, 0.3);
            target->thisTile = ui::ObjectRef();
        }
        LetsMoveTile(tile, t.place, tweenDelay, false, false);
        tweenDelay += kNewTileStep;
    }
    AdminLog("tweenDelay: " + std::to_string(tweenDelay) + " (AnimateNewBoardTiles End)");
    AdminLog("tweenDelay2: " + std::to_string(tweenDelay2) + " (AnimateNewBoardTiles End)");
    // Three flown tiles start at 0.025, 0.225 and 0.425, which leaves tweenDelay at 0.625. The
    // last one attaches at 0.825, and UnlockTiles adds 0.25 of its own and acts at 0.875. Changing
    // kFlight, kNewTileStep or that 0.25 alone can make the unlock run before the last tile has
    // landed.
    StartRoutine(UnlockTiles(tweenDelay));
}

// Serves board and rack alike: tPlace counts within the list that isInventory selects, and a place
// outside that list is ignored.
void BoardViewController::LetsMoveTile(TileController* tileObj, int tPlace, float tDelay, bool shouldGlow,
                                       bool isInventory) {
    BoardManager* bm = BoardManager::instance;
    if (!bm || !tileObj) return;
    ui::UIObject* o = tileObj->object();
    const auto& fields = isInventory ? bm->inventoryFields : bm->allFields;
    if (tPlace < 0 || tPlace >= static_cast<int>(fields.size())) return;
    FieldController* target = fields[tPlace];
    o->SetActive(true);
    if (bm->tileAnimatorHolder) o->SetParent(bm->tileAnimatorHolder, true);
    // From here on the tile takes no pointer input, so it cannot be picked up in mid-flight.
    SetTouchable(o, false);
    o->rect.sizeDelta = target->object()->Size();
    ui::Tween::Move(o, target->object()->WorldPosition(), kFlight).SetEase(ui::Ease::InOutQuad).SetDelay(tDelay);
    // Rack fields follow the 225 board fields in allFields, so rack place 3 is passed on as 228.
    // The wait covers the start delay plus the flight.
    StartRoutine(AttachTileToBoard(tileObj, isInventory ? tPlace + 225 : tPlace, tDelay + kFlight, shouldGlow));
}

engine::Routine BoardViewController::AttachTileToBoard(TileController* tileObj, int tPlace, float tDelay,
                                                       bool /*shouldGlow*/) {
    // The tile can be destroyed during the wait. The reference is taken beforehand and checked
    // afterwards, so tileObj is not touched once its object is gone.
    ui::ObjectRef ref = tileObj->object()->Ref();
    co_await engine::Wait(tDelay);
    BoardManager* bm = BoardManager::instance;
    ui::UIObject* o = ref.Get();
    if (!o || !bm || tPlace < 0 || tPlace >= static_cast<int>(bm->allFields.size())) co_return;
    FieldController* field = bm->allFields[tPlace];
    // The tween is due to end at about this moment; cancelling it keeps a last update from
    // shifting the tile after it has been centred on its field.
    ui::Tween::CancelAll(o);
    o->rect.localScale = {1, 1};
    o->SetParent(field->object(), false);
    o->rect.anchoredPosition = {0, 0};
    field->thisTile = o->Ref();
    field->isTaken = true;
    if (!tileObj->isJoker) tileObj->locked = false;
    SetInactive(tileObj, playState != "play");
    // Turns the combined index back into a place within board or rack: 228 becomes 3 again, while
    // 17 stays 17.
    tileObj->invNumber = tPlace < 225 ? tPlace : tPlace - 225;
    // A tile that only changed place is already listed, so both lists are searched before adding.
    // Rack tiles go into allTiles but not into boardTiles.
    if (std::find(bm->allTiles.begin(), bm->allTiles.end(), tileObj) == bm->allTiles.end())
        bm->allTiles.push_back(tileObj);
    if (tPlace < 225 && std::find(bm->boardTiles.begin(), bm->boardTiles.end(), tileObj) == bm->boardTiles.end())
        bm->boardTiles.push_back(tileObj);
    if (stepHook) stepHook("attach " + std::to_string(tPlace));
}

// --- The turn-taken popup's content --------------------------------------------------------------

void TurnTakenPopComponent::OnEnable() {
    // Prepares the popup each time it is shown: fully transparent, animation state closed, and
    // scaling from 1.2 down to 1. Without current popup data the previous content stays.
    popTween = object()->GetComponent<Tweens>();
    auto* group = object()->GetComponent<ui::CanvasGroup>();
    if (!group) group = object()->AddComponent<ui::CanvasGroup>();
    group->alpha = 0;
    if (popTween) {
        popTween->objectState = Tweens::AniState::CLOSED;
        popTween->scaleStart = {1.2f, 1.2f};
        popTween->scaleEnd = {1, 1};
    }
    if (const PopupData* pop = PopupManager::instance ? PopupManager::instance->CurrentData() : nullptr) content = pop->content;
    if (contentTxt) contentTxt->text = content;
    StartRoutine(Layout());
}

void TurnTakenPopComponent::OnDisable() {
    if (auto* group = object()->GetComponent<ui::CanvasGroup>()) group->alpha = 0;
    if (popTween) {
        popTween->scaleStart = {1.2f, 1.2f};
        popTween->scaleEnd = {1, 1};
    }
}

// Collects the objects with a size fitter, gives the new text 0.1 s to settle, then rebuilds their
// layout. Objects that vanished during the wait are skipped.
engine::Routine TurnTakenPopComponent::Layout() {
    fitters.clear();
    object()->VisitSubtree([this](const ui::UIObject& o) {
        if (o.GetComponent<ui::ContentSizeFitter>()) fitters.push_back(const_cast<ui::UIObject*>(&o));
        return true;
    });
    co_await engine::Wait(0.1);
    for (ui::UIObject* o : fitters)
        if (ui::UIObject::Alive(o)) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(o);
}

void TurnTakenPopComponent::LetsPlay() {
    if (PopupManager::instance) PopupManager::instance->ClosePop();
    if (BoardViewController::instance) BoardViewController::instance->GameReturn();
}
