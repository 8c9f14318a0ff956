// GameManager: the open match under the real-time events. The gateway reads each frame and
// raises its events; here the turn controller applies a status to the open match and the game
// view decides what the player sees (its play state, the turn and forfeit popups).

#include "client/game/GameManager.h"

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "client/backend/GameDataHandler.h"
#include "client/backend/RTTMatchStatus.h"
#include "client/game/BoardViewController.h"
#include "client/shell/PopupManager.h"
#include "client/shell/ViewsManager.h"
#include "client/text/LanguageManager.h"
#include "client/text/TextTemplates.h"
#include "core/MatchCodes.h"
#include "platform/ui/UIObject.h"

namespace {

std::string ActiveViewName() {
    const ViewsManager* views = ViewsManager::instance;
    return views && views->activeView ? views->activeView->name() : "";
}

std::string OwnUserId() {
    const DataManager* store = DataManager::instance;
    return store && store->thisUser ? store->thisUser->userId : "";
}

std::string Filled(const std::string& key, const core::OptString& name) {
    return text::Fill(LanguageManager::TEXT[key], text::kUserName, name.value_or(""));
}

// Absence is normal here: a frame can arrive while no popup layer exists (a test without one).
void Open(const PopupData& pop) {
    if (PopupManager::instance) PopupManager::instance->OpenPop(pop);
}

}  // namespace

void GameManager::SubscribeRealTime() {
    matchReadToken_ = GameDataHandler::onMatchRead.Subscribe([this](const core::Game& game) { thisGame = game; });
    openMatchToken_ = BrainCloudInterface::onOpenMatchStatus.Subscribe(
        [this](const std::string& matchId, const RTTMatchStatus& status) { OnOpenMatchStatus(matchId, status); });
    matchFrameToken_ = BrainCloudInterface::onMatchFrame.Subscribe(
        [this](const std::string& matchId, const RTTMatchStatus* status) { OnMatchFrame(matchId, status); });
}

void GameManager::UnsubscribeRealTime() {
    GameDataHandler::onMatchRead.Unsubscribe(matchReadToken_);
    BrainCloudInterface::onOpenMatchStatus.Unsubscribe(openMatchToken_);
    BrainCloudInterface::onMatchFrame.Unsubscribe(matchFrameToken_);
}

void GameManager::OnOpenMatchStatus(const std::string& matchId, const RTTMatchStatus& status) {
    const std::string ownId = OwnUserId();
    if (thisGame.challengeId == matchId) {
        core::Game& game = thisGame;
        BrainCloudInterface::ApplyStatus(game, status);
        if (ActiveViewName() == "BoardView" && !ownId.empty() && game.whosTurn == ownId) {
            const std::string opponent = status.oppStats.status.value_or("");
            if (opponent == core::Status::Open) {
                if (BoardViewController* view = BoardViewController::instance) {
                    view->playState = "play";
                    view->returnGame = true;
                }
                const std::string key = game.lastMove == core::LastMove::TilesLaid ? "made_a_move"
                                        : game.lastMove == core::LastMove::Pass    ? "passed"
                                                                                   : "swapped";
                PopupData pop;
                pop.type = PopupTypes::TURNTAKEN;
                pop.id = game.challengeId.value_or("");
                pop.content = Filled(key, game.oppName) + ". " + LanguageManager::TEXT["now_your_turn"];
                pop.buttons = {LanguageManager::TEXT["play"]};
                Open(pop);
            }  // an opponent's forfeit gets its one popup in OnMatchFrame, with the rematch
        }
    }
    // The open match's summary is its entry of the games list, copied when the match opened;
    // it follows the entry, so the game view's headline and buttons see the new turn.
    if (thisGameSmall.challengeId == matchId) BrainCloudInterface::ApplySummary(thisGameSmall, status);
}

void GameManager::OnMatchFrame(const std::string& matchId, const RTTMatchStatus* status) {
    if (ActiveViewName() != "BoardView") return;
    // The opponent forfeited the open match: one popup says so and offers a rematch (not the
    // deletion of the won match), and the view shows the match as over, its board to look at.
    const bool oppForfeited = status && (status->deletedBy.value_or("") != "" ||
                                         status->oppStats.status.value_or("") == core::Status::RetiredLost);
    if (oppForfeited && matchId == thisGame.challengeId.value_or("") && status->lastMove == core::LastMove::Forfeit) {
        if (BoardViewController* board = BoardViewController::instance) board->LockForfeited(false);
        PopupData pop;
        pop.type = PopupTypes::BASIC;
        pop.id = "OppForfeit";
        pop.headLine = Filled("opponent_retired_game", thisGame.oppName);
        pop.content = Filled("opponent_retired_a_game", thisGame.oppName);
        pop.buttons = {LanguageManager::TEXT["rematch"], LanguageManager::TEXT["ok"]};
        Open(pop);
    }
}
