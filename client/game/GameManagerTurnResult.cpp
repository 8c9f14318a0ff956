#include "client/game/GameManager.h"

// The turn's result: a refused turn, the accepted one with its push, the win and its points.

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <random>

#include <nlohmann/json.hpp>

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "client/backend/RankPointsHandler.h"
#include "client/backend/ScriptRefusal.h"
#include "client/backend/TakeTurnHandler.h"
#include "client/game/BoardCheckController.h"
#include "client/game/BoardManager.h"
#include "client/game/BoardViewController.h"
#include "client/game/FieldController.h"
#include "client/game/PassSwapMenuController.h"
#include "client/game/TileController.h"
#include "client/game/Validator.h"
#include "client/backend/SendPushDataObject.h"
#include "client/shell/AppManager.h"
#include "client/shell/PopupActionManager.h"
#include "client/shell/PopupManager.h"
#include "client/time/QB.h"
#include "client/shell/StyleManager.h"
#include "client/shell/Tweens.h"
#include "client/shell/WaitingButton.h"
#include "client/text/LanguageManager.h"
#include "client/text/TextTemplates.h"
#include "client/time/Utilities.h"
#include "core/MatchCodes.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Templates.h"
#include "platform/ui/Tween.h"
#include "core/Tiles.h"
#include "platform/ui/UIObject.h"
#include "client/game/GameManagerParts.h"

using namespace game_manager;

// --- The turn's result -----------------------------------------------------------------------

void GameManager::OnTurnFailed(const ResponseData& response) {
    AppManager::CloseMainSpinner();
    ClosePassSwapMenu();
    BoardViewController* view = BoardViewController::instance;
    if (swapMode && view) view->ShowSwapInfo(false);
    const std::optional<ScriptFailure> failure = BrainCloudInterface::FailureOf(response);
    const std::string key = failure ? RefusalKey(*failure) : std::string();
    QB::Log("GAMES", "turn failed: " + response.responseData);
    PopupData pop;
    pop.type = PopupTypes::BASIC;
    pop.buttons = {LanguageManager::TEXT["ok"]};
    pop.delay = 0.3f;
    if (key.empty()) {
        // Nothing reached the service: the match stays as it was before the turn began.
        pop.id = "TooLong";
        pop.headLine = LanguageManager::TEXT["connection_error"];
        pop.content = LanguageManager::TEXT["connection_error_sub"];
        thisGame = turnStart;
        if (view && view->object()->activeInHierarchy()) view->ResetBoard();
    } else {
        // The service said no: what it holds is the truth, so the match is read again.
        pop.id = "TurnRefused";
        pop.headLine = LanguageManager::TEXT["refused_title"];
        pop.content = LanguageManager::TEXT[key];
        thisGame = turnStart;
        if (view && view->object()->activeInHierarchy()) view->ReloadMatch();
    }
    if (PopupManager::instance) PopupManager::instance->OpenPop(pop);
}

void GameManager::OnTakeTurnResponse(std::string_view, const ResponseData& response) {
    if (response.hasErrors) return;
    BoardViewController* view = BoardViewController::instance;
    const std::string oppName = Str(thisGame.oppName);
    const std::string lastMove = Str(thisGame.lastMove);
    if (view) {
        view->SetHeadline(text::Fill(LanguageManager::TEXT["waiting_for_move"], text::kUserName, oppName));
        if (view->waitingButton) view->waitingButton->DisableLoader();
        if (lastMove != core::LastMove::TilesLaid) view->HideButton(view->passButton);
    }
    thisGameSmall.lastMove = core::LastMove::TilesLaid;
    thisGameSmall.nextPlayer = thisGameSmall.oppId;
    thisGame.oldBoardTiles = thisGame.boardTiles;
    if (DataManager::instance) {
        // The lobby lists the match under the opponent's turn at once, not only after the next list.
        for (GameSmall& g : DataManager::instance->gamesList) {
            if (g.challengeId != thisGameSmall.challengeId) continue;
            g.nextPlayer = thisGameSmall.nextPlayer;
            g.nextTurn = thisGame.nextTurn;
        }
    }
    BoardManager* bm = boardManager ? boardManager : BoardManager::instance;
    if (bm) {
        bm->boardTiles.clear();
        for (FieldController* f : bm->boardFields) {
            if (TileController* t = TileController::OnField(f->object())) bm->boardTiles.push_back(t);
        }
        bm->UnlockBoard(false);
        bm->UnlockInventory(true);
    }
    if (view) view->EnableButtons(true);

    std::string key;
    if (lastMove == core::LastMove::TilesLaid) key = "made_a_move";
    else if (lastMove == core::LastMove::Pass) key = "passed";
    else if (lastMove == core::LastMove::Exchange) key = "swapped";
    else if (lastMove == core::LastMove::Forfeit) {
        key = "opponent_retired_a_game";
        QB::Log("POP", "Retired 2");
    }
    SendPushDataObject push;
    push.tokens = thisGame.oppToken.value_or(std::vector<std::string>{});
    push.lang = Str(thisGame.oppLanguage);
    push.message = key.empty() ? "" : text::Fill(LanguageManager::OPPTEXT[key], text::kUserName, OwnName());
    PushRequests::onSend.Raise(push);

    AppManager::CloseMainSpinner();

    // A finished match: the lobby shows the points the service settled as soon as they are in.
    if (Str(thisGame.playerTileSum) == "0" || lastMove == core::LastMove::Forfeit) RankPointsHandler::Request();
    if (Str(thisGame.playerTileSum) == "0") {
        ActivateConfetti();
        thisGame.status = core::Status::Closed;
        thisGameSmall.status = core::Status::Closed;
        if (DataManager::instance) {
            // The lobby lists the match among the finished at once, not only after the next list.
            for (GameSmall& g : DataManager::instance->gamesList)
                if (g.challengeId == thisGameSmall.challengeId) g.status = core::Status::Closed;
        }
        if (view) {
            SetPressable(view->playButton, false);
            SetPressable(view->passButton, false);
            SetPressable(view->clearButton, false);
            SetPressable(view->autoSortButton, false);
            SetPressable(view->homeButton, true);
            SetPressable(view->menuButton, true);
            view->SetHeadline(text::Fill(text::Fill(LanguageManager::TEXT["won_regular"], text::kUserName, oppName),
                                         text::kPoints, Str(thisGame.oppTileSum)));
        }
    } else if (lastMove == core::LastMove::Forfeit) {
        if (DataManager::instance) {
            for (GameSmall& g : DataManager::instance->gamesList) {
                if (g.challengeId == thisGameSmall.challengeId) {
                    g.status = core::Status::RetiredLost;  // as the service stores it: finished in the lobby at once
                    g.won = false;
                    g.points = 50;
                }
            }
        }
    }
}

void GameManager::ActivateConfetti() {
    if (popCanvas) popCanvas->sortingOrder = 1;
    if (activeConfetti) {
        activeConfetti->SetActive(false);
        activeConfetti->SetActive(true);
        Utilities::DeactivateObject(activeConfetti, 5);
    }
    CreditWin();
    TestWinnerPop();
    const int points = ToInt(Str(thisGame.oppTileSum));
    thisGameSmall.won = true;
    thisGameSmall.points = points;
    if (DataManager::instance) {
        for (GameSmall& g : DataManager::instance->gamesList) {
            if (g.challengeId == thisGameSmall.challengeId) {
                g.won = true;
                g.points = points;
            }
        }
    }
}

void GameManager::CreditWin() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    const std::string opp = Str(thisGame.oppTileSum);
    for (std::string& entry : dm->rankPoints) {
        if (entry == "---") entry = opp;
        else entry = FormatPoints(ParsePoints(entry) + ToInt(opp));
    }
    RedrawRankPoints();
}

void GameManager::TestWinnerPop() {
    PopupData pop;
    pop.type = PopupTypes::WON;
    pop.id = "WonPop";
    pop.headLine = LanguageManager::TEXT["congratulation"];
    pop.content = text::Fill(text::Fill(LanguageManager::TEXT["won_regular"], text::kUserName, Str(thisGame.oppName)),
                             text::kPoints, Str(thisGame.oppTileSum));
    // "share" is the native services' action: a picture of the board and the invitation.
    pop.buttons = {LanguageManager::TEXT["rematch"], LanguageManager::TEXT["share"], LanguageManager::TEXT["ok"]};
    pop.delay = 0.5f;
    if (PopupManager* popups = PopupManager::Required()) popups->OpenPop(pop);
}

std::string GameManager::FormatPoints(long long value) {
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

long long GameManager::ParsePoints(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c != '.') digits += c;
    char* end = nullptr;
    const long long value = std::strtoll(digits.c_str(), &end, 10);
    return end == digits.c_str() ? 0 : value;
}

void GameManager::ClosePassSwapMenu() {
    // A turn action closes the menu past its full-rack check: a pass may just have drawn the
    // 20th tile.
    PassSwapMenuController* menu = PassSwapMenuController::instance;
    if (!menu || !menu->isOpen) return;
    menu->fromPassSwap = true;
    menu->OpenMenu();
}

void GameManager::RedrawRankPoints() {
    // The lobby draws its own labels (grouping, colours); it lends the redraw to the popup
    // actions, which need it after a forfeit, so a win or a loss shows on the lobby at once.
    if (PopupActionManager::instance && PopupActionManager::instance->refreshRankPoints)
        PopupActionManager::instance->refreshRankPoints();
}
