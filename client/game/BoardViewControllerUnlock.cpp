/*
 * Ends loading and replay by opening the board for play, or by settling a match that turns out to
 * be over, and shows why a lay was refused. UnlockTiles first sets controls by match status, then
 * tidies the fields, and last picks the outcome: forfeited, lost, won or still running. Only a
 * running match goes on to LetsValidateBoardOnStart. The fault marks are separate: ShowLayFaults
 * switches them on from the validator's findings and ClearLayFaults switches them off.
 */
#include "client/game/BoardViewController.h"

// Unlocking the tiles for the player's turn, and the faults of a refused lay.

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

// Whose turn it is comes from the summary's nextPlayer, while the name comes from the full record.
// The last move is taken from the summary if present, otherwise from the full record; whatever is
// not Start, TilesLaid or Pass reads as a swap.
std::string BoardViewController::OpenHeadline() const {
    const GameManager* gm = GameManager::instance;
    if (!gm) return "";
    const std::string name = Str(gm->thisGame.oppName);
    if (Str(gm->thisGameSmall.nextPlayer) != OwnId())
        return text::Fill(LanguageManager::TEXT["waiting_for_move"], text::kUserName, name);
    const std::string lastMove = gm->thisGameSmall.lastMove ? *gm->thisGameSmall.lastMove : Str(gm->thisGame.lastMove);
    if (lastMove == core::LastMove::Start) return LanguageManager::TEXT["start_playing"];
    if (lastMove == core::LastMove::TilesLaid) return text::Fill(LanguageManager::TEXT["made_a_move"], text::kUserName, name);
    if (lastMove == core::LastMove::Pass) return text::Fill(LanguageManager::TEXT["passed"], text::kUserName, name);
    return text::Fill(LanguageManager::TEXT["swapped"], text::kUserName, name);
}

engine::Routine BoardViewController::UnlockTiles(float delay) {
    // The extra 0.25 s lets the last flight end: a tile attaches 0.4 s after its start, and the
    // replay's delay already includes 0.2 s after that start.
    co_await engine::Wait(delay + 0.25);
    if (stepHook) stepHook("UnlockTiles");
    GameManager* gm = GameManager::instance;
    BoardManager* bm = BoardManager::instance;
    if (!gm || !bm) co_return;
    core::Game& game = gm->thisGame;
    core::GameSmall& small = gm->thisGameSmall;
    const bool myTurn = Str(game.whosTurn) == OwnId();
    // A forfeited match stays locked: it is over whoever's turn it was.
    const auto isRetired = [](const std::string& status) { return status == core::Status::RetiredWon || status == core::Status::RetiredLost; };
    // The full record and the summary can differ, so a forfeit in either one is enough. An absent
    // status reads as empty text and matches nothing.
    const bool retired = isRetired(Str(game.status)) || isRetired(Str(small.status));
    if (Str(game.status) == core::Status::Closed || Str(small.status) == core::Status::Closed) {
        SetPressable(homeButton, true);
    } else if (retired) {
        EnableButtons(false);
    } else {
        if (myTurn && waitingButton) waitingButton->DisableLoader();
        // With the time run out, the board and rack are not unlocked here and the headline says
        // why. Otherwise both open even while the opponent is to move, and OpenHeadline tells the
        // two cases apart.
        if (Str(small.status) == core::Status::RanOut) {
            EnableButtons(false);
            SetHeadline(LanguageManager::TEXT["time_ran_out"]);
        } else {
            bm->UnlockBoard(true);
            bm->UnlockInventory(true);
            EnableButtons(true);
            if (gm->Validator) gm->Validator->CheckForJokers(false);
            SetHeadline(OpenHeadline());
        }
    }
    // Leaves one tile per field, whatever the match status. The first child stays and no longer
    // counts as coming from the player; a second one is taken out of both lists before its object
    // is destroyed, so neither list keeps a pointer to it.
    for (FieldController* field : bm->boardFields) {
        ui::UIObject* f = field->object();
        if (f->childCount() == 0) continue;
        if (auto* first = f->GetChild(0)->GetComponent<TileController>()) first->fromPlayer = false;
        if (f->childCount() > 1) {
            ui::UIObject* second = f->GetChild(1);
            bm->allTiles.erase(std::remove_if(bm->allTiles.begin(), bm->allTiles.end(),
                                              [&](TileController* x) { return x && x->object() == second; }),
                               bm->allTiles.end());
            bm->boardTiles.erase(std::remove_if(bm->boardTiles.begin(), bm->boardTiles.end(),
                                                [&](TileController* x) { return x && x->object() == second; }),
                                 bm->boardTiles.end());
            ui::UIObject::Destroy(second);
        }
        field->RefreshFromChildren();
    }
    // The temporary board starts again from the recorded tiles, or from an empty list when the
    // record has none.
    gm->tempBoardTiles = game.boardTiles.value_or(std::vector<std::string>{});
    CheckIfPlayState();
    // The forfeit is tested first, so a tile sum of 0 in a forfeited match leads to neither the
    // lost nor the won ending.
    if (retired) {
        LockForfeited(Str(game.status) == core::Status::RetiredLost || Str(small.status) == core::Status::RetiredLost);
    } else if (Str(game.oppTileSum) == "0") {
        const std::string status = Str(small.status);
        // CloseLostMatch deducts points, so it must not run for a match that is already settled.
        // The buttons below are set in either case.
        if (status != core::Status::Closed && status != core::Status::RanOut) CloseLostMatch();
        for (ui::Button* b : {playButton, passButton, clearButton, chatButton, autoSortButton}) SetPressable(b, false);
        SetPressable(homeButton, true);
        SetPressable(menuButton, true);
        if (waitingButton) waitingButton->DisableLoader();
    } else if (Str(game.playerTileSum) == "0") {
        // Unlike after a loss, chat stays usable here. The points in the headline are the
        // opponent's remaining tile sum.
        for (ui::Button* b : {playButton, passButton, clearButton, autoSortButton}) SetPressable(b, false);
        SetPressable(homeButton, true);
        SetPressable(chatButton, true);
        SetPressable(menuButton, true);
        SetHeadline(Fill2("won_regular", Str(game.oppName), Str(game.oppTileSum)));
        if (waitingButton) waitingButton->DisableLoader();
    } else {
        // Passing is offered only on the player's own turn and while the status is not among those
        // IsGameState looks up.
        if (!IsGameState(Str(game.status)) && myTurn) ShowButton(passButton);
        StartRoutine(LetsValidateBoardOnStart());
    }
    SetPressable(homeButton, true);
    if (waitingButton && waitingButton->waitingText) waitingButton->waitingText->object()->SetActive(false);
}

// Gathers places from two sources, the validator's errorTiles and the places of each line fault. A
// place may appear twice, which does no harm because its mark is merely switched on again.
void BoardViewController::ShowLayFaults() {
    BoardManager* bm = BoardManager::instance;
    const ::Validator* validator = ::Validator::instance;
    if (!bm || !validator) return;
    const core::BoardGrid grid = validator->CopyBoard();
    const std::vector<core::LineFault> faults = core::FindLineFaults(grid);
    std::vector<int> marked = validator->errorTiles;
    for (const core::LineFault& fault : faults) marked.insert(marked.end(), fault.places.begin(), fault.places.end());
    // A board the lines alone do not explain (a joker two lines pull apart) is the joker's fault.
    std::string key = faults.empty() ? "lay_joker" : core::LineRuleKey(faults.front().rule);
    // Three cases for the text: a line fault names the first rule broken; no line fault but some
    // errorTiles gives "lay_joker"; nothing from either source gives "lay_two_jokers", and then no
    // tile is marked.
    if (faults.empty() && validator->errorTiles.empty()) key = "lay_two_jokers";
    for (int place : marked) {
        if (place < 0 || place >= static_cast<int>(bm->boardFields.size())) continue;
        if (TileController* tile = TileController::OnField(bm->boardFields[place]->object()))
            if (ui::UIObject* mark = tile->object()->FindChild("Fault")) mark->SetActive(true);
    }
    if (layHint) {
        layHint->text = LanguageManager::TEXT[key];
        // The label's parent is the band itself, so it is shown here and hidden in ClearLayFaults
        // as a whole.
        layHint->object()->parent()->SetActive(true);
    }
}

// Goes through all tiles instead of the places marked earlier, so a tile that has moved since,
// even back to the rack, loses its mark too.
void BoardViewController::ClearLayFaults() {
    if (layHint) layHint->object()->parent()->SetActive(false);
    if (BoardManager* bm = BoardManager::instance)
        for (TileController* tile : bm->allTiles)
            if (tile && ui::UIObject::Alive(tile->object()))
                if (ui::UIObject* mark = tile->object()->FindChild("Fault")) mark->SetActive(false);
}

// Waits one frame so that UnlockTiles has finished its remaining button changes before the check
// runs. fromWhere is set before CheckAllTiles, which takes no argument telling it who called.
engine::Routine BoardViewController::LetsValidateBoardOnStart() {
    co_await engine::NextFrame();
    if (Validator* v = Validator::instance) {
        v->fromWhere = "initialized";
        v->CheckAllTiles();
    }
}
