// GameManager: the game's popup-button actions, registered with the shell's dispatcher when the
// turn controller is created: the deletions, the forfeit, the rematch and the board's reset.

#include "client/game/GameManager.h"

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/CloudScriptData.h"
#include "client/backend/DataManager.h"
#include "client/game/BoardCheckController.h"
#include "client/game/BoardManager.h"
#include "client/game/BoardViewController.h"
#include "client/shell/MenusManager.h"
#include "client/shell/OpenMatch.h"
#include "client/shell/PopupActionManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/TextOf.h"
#include "client/shell/ViewsManager.h"
#include "client/text/TextTemplates.h"
#include "client/time/Utilities.h"
#include "core/MatchCodes.h"
#include "platform/ui/UIObject.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

std::string OwnUserId() {
    return DataManager::instance && DataManager::instance->thisUser ? DataManager::instance->thisUser->userId : "";
}

void BackView() {
    if (ViewsManager::instance) ViewsManager::instance->BackView();
}

// Deletes the open game, drops its summary and leaves the game view (or redraws the list).
// Without a turn controller there is no open game: the button does nothing.
void DeleteOpenGame() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // Comes first, while thisGameSmall still names the match to delete.
    gm->DeleteGame();
    if (PopupManager::instance && PopupManager::instance->currentPop) PopupManager::instance->ClosePop();
    if (DataManager* dm = DataManager::instance) {
        auto& list = dm->gamesList;
        // A copy, so the comparison does not depend on the controller's summary while the list is
        // being rearranged.
        const auto id = gm->thisGameSmall.challengeId;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const GameSmall& g) { return g.challengeId == id; }),
                   list.end());
    }
    // Leaving the view applies when the board is showing. From another view the list is redrawn
    // instead, provided a redraw hook has been set.
    if (ViewsManager::instance && ViewsManager::instance->activeView &&
        ViewsManager::instance->activeView->name() == "BoardView") {
        BackView();
    } else if (PopupActionManager::instance && PopupActionManager::instance->refreshGamesList) {
        PopupActionManager::instance->refreshGamesList();
    }
}

// Ends the open match as lost: writes the forfeit into thisGame, sends it through the same script
// as a normal turn, then lowers the local rank points and confirms with a popup. Does nothing
// without a turn controller.
void ForfeitOpenGame() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    core::Game& game = gm->thisGame;
    // The sums are texts in the record: 50 against the player who gives up and 0 for the opponent.
    // The popup below names the same 50.
    game.playerTileSum = "50";
    game.oppTileSum = "0";
    game.status = core::Status::Forfeited;
    // Without a check controller the record keeps the tiles it already had. Unlike doTakeTurn, no
    // board check is run first, as a forfeit does not depend on the laid tiles being valid.
    if (const BoardCheckController* check = BoardCheckController::instance) {
        game.boardTiles = check->boardTiles;
        game.playerTiles = check->inventoryTiles;
        game.newTiles = check->newTiles;
    }
    game.whosTurn = game.oppId;
    game.nextTurn = Utilities::TimeStamp("full");
    game.lastMove = core::LastMove::Forfeit;
    if (BoardManager* bm = BoardManager::instance) {
        bm->UnlockBoard(false);
        bm->UnlockInventory(false);
    }
    // Turns an id into JSON text, quotes included: abc becomes "abc", and special characters are
    // escaped. gameData needs no such step, being dumped from an object already.
    auto json = [](const std::string& v) { return nlohmann::json(v).dump(); };
    BrainCloudInterface::CallCloudScript("update/takeTurn",
                                         CloudScriptData{{"playerId", json(OwnUserId())},
                                                         {"ownerId", json(gm->thisGameSmall.ownerId.value_or(""))},
                                                         {"matchId", json(game.challengeId.value_or(""))},
                                                         {"gameData", core::ToJson(game).dump()}});
    if (BrainCloudInterface::instance) BrainCloudInterface::instance->enableRTT();
    if (BoardViewController::instance) BoardViewController::instance->whosTurn = game.oppId.value_or("");
    // The entries are replaced in place before the refresh hook runs, so that a redraw reads the
    // lowered values.
    if (DataManager* dm = DataManager::instance)
        for (std::string& entry : dm->rankPoints) entry = PopupActionManager::ForfeitPoints(entry);
    PopupActionManager* actions = PopupActionManager::instance;
    if (actions && actions->refreshRankPoints) actions->refreshRankPoints();
    // The turn has been sent by now, so a missing popup manager costs just the confirmation.
    if (!PopupManager::Required()) return;
    PopupData pop;
    pop.id = "forfeit_ok";
    pop.headLine = TextOf("forfeit");
    pop.content = text::Fill(TextOf("lost_forfeit_short"), text::kPoints, "50");
    pop.buttons = {TextOf("ok")};
    pop.delay = 0.5f;
    PopupManager::instance->OpenPop(pop);
}

}  // namespace

// Each handler looks up the current instance when it runs instead of capturing this controller. It
// therefore stays valid after the controller that registered it is gone, and does nothing if there
// is none.
void GameManager::RegisterPopupActions() {
    PopupActionManager::RegisterAction("delete_game", [](const PopupData&) { DeleteOpenGame(); });
    PopupActionManager::RegisterAction("delete_this_game", [](const PopupData&) { DeleteOpenGame(); });
    PopupActionManager::RegisterAction("delete_all_games", [](const PopupData&) {
        if (GameManager::instance) GameManager::instance->DeleteMultipleGames();
    });
    PopupActionManager::RegisterAction("rematch", [](const PopupData&) {
        if (GameManager::instance) PopupActionManager::Invite(GameManager::instance->thisGame.oppId.value_or(""));
    });
    PopupActionManager::RegisterAction("reset_game", [](const PopupData& pop) {
        BoardViewController* view = BoardViewController::instance;
        if (!view) return;
        // Whether dataArray holds anything decides, not what it holds: one entry is enough for
        // GetFullGame, an empty array leads to ResetBoard.
        if (!pop.dataArray.empty())
            view->GetFullGame();
        else
            view->ResetBoard();
    });
    PopupActionManager::forfeit = ForfeitOpenGame;
    // Lets the shell hand over a match without knowing the turn controller. The summary is
    // replaced each time, while challengeId changes just for a match about to be opened; with
    // toOpen false the two may name different matches.
    OpenMatch::choose = [](const core::GameSmall& summary, bool toOpen) {
        GameManager* gm = GameManager::instance;
        if (!gm) return;
        if (toOpen) gm->challengeId = summary.challengeId.value_or("");
        gm->thisGameSmall = summary;
    };
    // Gives a pointer to the controller's own record, not a copy: it shows later changes, is null
    // without a controller, and must not be kept beyond the controller's life.
    MenusManager::openMatch = []() -> const core::Game* {
        return GameManager::instance ? &GameManager::instance->thisGame : nullptr;
    };
}
