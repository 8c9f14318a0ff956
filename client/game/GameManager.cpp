/*
 * Carries a turn from the button to the script call, and keeps the listeners and the real-time
 * channel going meanwhile. TakeTurn copies the match and, for Play, starts a check tagged through
 * Validator->fromWhere; onCheckTilesResponse reads that tag to choose between passing, exchanging
 * and sending laid tiles. Laid tiles go on to doTakeTurn, which writes the new state into thisGame
 * and sends the whole record. The record changes before the service has answered, so the copy in
 * turnStart has to be taken first. The script calls made here build their arguments in the shared
 * member data.
 */
#include "client/game/GameManager.h"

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

GameManager::GameManager() : SingleInstance(this) {
    RegisterPopupActions();
    SubscribeRealTime();
}

GameManager::~GameManager() {
    UnsubscribeRealTime();
    // OnDisable may have run already; Unsubscribe then returns at once because subscribed_ is
    // false.
    Unsubscribe();
}

// Empty while no user is loaded, so callers get a string they can send or compare without a null
// test.
std::string GameManager::OwnId() {
    const DataManager* dm = DataManager::instance;
    return dm && dm->thisUser ? dm->thisUser->userId : "";
}

std::string GameManager::OwnName() {
    const DataManager* dm = DataManager::instance;
    return dm && dm->thisUser ? dm->thisUser->userName : "";
}

void GameManager::Start() {
    if (const StyleManager* style = StyleManager::instance) {
        // The order is the colour code used as index, so white sits at 4, the code doTakeTurn
        // tests for a joker. A filled list also tells OnEnable that Start has run.
        tileColors = {style->red, style->blue, style->yellow, style->green, style->white};
    }
    Subscribe();
}

void GameManager::OnEnable() {
    // The first enabling subscribes in Start; later ones here.
    if (!tileColors.empty()) Subscribe();
}

void GameManager::OnDisable() { Unsubscribe(); }

// Safe to call repeatedly: subscribed_ keeps a second call from adding the listeners twice and
// losing the first tokens, without which they could not be removed.
void GameManager::Subscribe() {
    if (subscribed_) return;
    subscribed_ = true;
    if (!boardManager) boardManager = BoardManager::instance;
    // The member has the same name as its class and hides it here, hence the leading :: to reach
    // the type.
    if (!Validator) Validator = ::Validator::instance;
    if (Validator) {
        // Remembered apart from the member Validator, which other code can reassign: the token is
        // valid for this one object.
        subscribedValidator_ = Validator;
        validatorToken_ = Validator->onCheckTilesResponse.AddListener([this](bool ok) { onCheckTilesResponse(ok); });
    }
    takeTurnToken_ = TakeTurnHandler::onTakeTurnResponse.Subscribe(
        [this](std::string_view sender, const ResponseData& r) { OnTakeTurnResponse(sender, r); });
    revealToken_ = BrainCloudInterface::SubscribeCloudResponse([this](std::string_view, const ResponseData& r) {
        // A refused turn reaches no handler: the turn controller takes its failure itself.
        if (r.hasErrors && r.scriptName == "update/takeTurn") {
            OnTurnFailed(r);
            return;
        }
        // Replies of every script pass through here, so a reveal counts just while this controller
        // waits for one. The flag is cleared before the handler runs, which lets a repeated reply
        // fall through and leaves the handler free to start another wait.
        if (!awaitingReveal_ || r.scriptName != kRevealScript) return;
        awaitingReveal_ = false;
        OnRevealTilesResponse(r);
    });
}

void GameManager::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    // Compares the pointer with the current instance before using it: if the validator has been
    // destroyed or replaced in the meantime, it is not touched and there is no listener left to
    // remove.
    if (subscribedValidator_ && subscribedValidator_ == ::Validator::instance) {
        subscribedValidator_->onCheckTilesResponse.RemoveListener(validatorToken_);
    }
    subscribedValidator_ = nullptr;
    TakeTurnHandler::onTakeTurnResponse.Unsubscribe(takeTurnToken_);
    BrainCloudInterface::UnsubscribeCloudResponse(revealToken_);
}

void GameManager::Update() {
    // Both switches are cleared before acting, so setting one gives one run and not one per frame.
    if (gameErrorCheck) {
        gameErrorCheck = false;
        GameError();
    }
    if (validateCheck) {
        validateCheck = false;
        if (Validator) {
            // onCheckTilesResponse has no branch for this tag, so the answer leads to no turn and
            // no popup there.
            Validator->fromWhere = "gamecheck";
            Validator->CheckAllTiles();
        }
    }
    timePassed += static_cast<float>(engine::Engine::Current()->DeltaTime());
    // The sum must exceed 5, not just reach it: with frames of 0.5 s the test first passes on the
    // eleventh, at 5.5. It restarts from zero whether or not the channel was found down.
    if (timePassed > kChannelCheckSeconds) {
        timePassed = 0;
        BrainCloudInterface* bc = BrainCloudInterface::instance;
        if (bc && !bc->isRTTEnabled) {
            QB::Log("LOAD", "Enable RTT 1");
            bc->enableRTT();
            // The games list is read again as well, since changes announced while the channel was
            // down would not have arrived by it.
            if (DataManager::instance) DataManager::instance->GetPlayerGames("GameManager channel check");
        }
    }
}

// The channel is closed for the time in the background. On return it is opened again and the games
// list is read, to catch up with what happened in between.
void GameManager::OnApplicationPause(bool paused) {
    BrainCloudInterface* bc = BrainCloudInterface::instance;
    if (!bc) return;
    if (paused) {
        QB::Log("LOAD", "Disable RTT");
        bc->disableRTT();
    } else {
        QB::Log("LOAD", "Enable RTT 2");
        bc->enableRTT();
        if (DataManager::instance) DataManager::instance->GetPlayerGames("GameManager foreground");
    }
}
// --- Play -------------------------------------------------------------------------------------

void GameManager::TakeTurn(bool isPlay) {
    // Must come before anything alters thisGame: onCheckTilesResponse sets lastMove and doTakeTurn
    // overwrites the tiles, the status and whose turn it is.
    turnStart = thisGame;
    BoardViewController* view = BoardViewController::instance;
    if (view) view->ClearLayFaults();
    if (view) {
        // Disabled at once, so that a second press cannot start another turn while this one is
        // being checked. The refusals in onCheckTilesResponse and doTakeTurn have to bring the
        // button back.
        SetPressable(view->playButton, false);
        if (view->playButton && view->playButton->object()->activeSelf()) {
            view->HideButton(view->playButton);
            view->playButtonActive = false;
        }
    }
    if (!Validator) Validator = ::Validator::instance;
    if (!Validator) return;
    Validator->letsShake = false;
    Validator->ResetAllShakes();
    // With isPlay false the method just prepares: the copy is taken and the marks and shakes are
    // cleared, but no check is started.
    if (isPlay) {
        // Set before the check begins, because the answer carries a bool alone and
        // onCheckTilesResponse learns from this tag what was being checked.
        Validator->fromWhere = "move";
        Validator->CheckForJokers(true);
    }
}

// Continues whatever action asked for the check. A tag without a branch is ignored, and so is a
// failed "swap", which changes nothing here.
void GameManager::onCheckTilesResponse(bool isOk) {
    if (!Validator) return;
    const std::string& reason = Validator->fromWhere;
    BoardViewController* view = BoardViewController::instance;
    if (reason == "pass") {
        if (!isOk) {
            // The faulty tiles shake and are marked; the player fixes them and may pass again.
            if (view) {
                view->EnableButtons(true);
                view->ShowButton(view->passButton);
                view->ShowLayFaults();
            }
            return;
        }
        // Recorded before the drawn tile is requested; the pass itself goes on when the reveal is
        // answered.
        thisGame.lastMove = core::LastMove::Pass;
        RequestPassTile();
    } else if (reason == "swap") {
        if (isOk) {
            thisGame.lastMove = core::LastMove::Exchange;
            doLetsSwap();
        }
    } else if (reason == "move") {
        if (!isOk) {
            // The tiles stay on the board, still being laid: Play is back to send them once
            // fixed, and the marks and the band say which rule a line breaks.
            if (view) {
                SetPressable(view->playButton, true);
                view->ShowButton(view->playButton);
                view->playButtonActive = true;
                view->ShowLayFaults();
            }
            return;
        }
        if (view) view->HideButton(view->passButton);
        // Has to precede doTakeTurn, which sends the newly laid tiles under this code and an empty
        // list under another.
        thisGame.lastMove = core::LastMove::TilesLaid;
        doTakeTurn();
    } else if (reason == "initialized") {
        // A match being opened needs no action when its board is in order; a failure opens the
        // board-error popup.
        if (!isOk) GameError();
    }
}
// --- Sending ---------------------------------------------------------------------------------

void GameManager::doTakeTurn() {
    AppManager::OpenMainSpinner(1);
    BoardCheckController* check = BoardCheckController::instance;
    // The tile lists and the sum below are taken from this object, so they are used after its
    // check has succeeded. On failure nothing is sent and thisGame keeps its tiles.
    if (!check || !check->CheckBoardBeforeSend()) {
        AppManager::CloseMainSpinner();
        if (BoardViewController::instance) BoardViewController::instance->EnableButtons(true);
        return;
    }
    BoardManager* bm = boardManager ? boardManager : BoardManager::instance;
    int count = 0;
    if (bm) {
        // Counts children instead of reading isTaken, which may lag behind a move. An empty rack
        // means that this turn ends the match.
        for (FieldController* f : bm->inventoryFields)
            if (f->object()->childCount() > 0) ++count;
    }
    if (count == 0) {
        const bool jokerLaid = std::any_of(check->newTiles.begin(), check->newTiles.end(), [](const std::string& s) {
            // Drops the part up to the first comma and splits the rest: "a,b" hands over "b", and
            // an entry without a comma hands over an empty text.
            const TileParts t = SplitBag(s.substr(s.find(',') == std::string::npos ? s.size() : s.find(',') + 1));
            return t.colour == 4;
        });
        // A joker among the last tiles laid may not end the match. This return comes before the
        // tiles, status and turn in thisGame are written, and gives back the Play button that
        // TakeTurn took away.
        if (jokerLaid) {
            AppManager::CloseMainSpinner();
            PopupData pop;
            pop.type = PopupTypes::BASIC;
            pop.id = "jokerrule";
            pop.headLine = LanguageManager::TEXT["joker_rule"];
            pop.content = LanguageManager::TEXT["joker_rule_text"];
            pop.buttons = {LanguageManager::TEXT["try_again"]};
            if (PopupManager* popups = PopupManager::Required()) popups->OpenPop(pop);
            if (BoardViewController::instance) {
                BoardViewController* view = BoardViewController::instance;
                SetPressable(view->playButton, true);
                view->ShowButton(view->playButton);
                view->playButtonActive = true;
            }
            return;
        }
        thisGame.playerTileSum = "0";
        // The board as it was laid out, kept next to the new one so that the record holds both the
        // state before and after the move.
        thisGame.oldBoardTiles = tempBoardTiles;
        thisGame.status = core::Status::Closed;
        thisGame.boardTiles = check->boardTiles;
        thisGame.playerTiles = check->inventoryTiles;
        thisGame.newTiles = check->newTiles;
        thisGame.whosTurn = thisGame.oppId;
        thisGame.nextTurn = Utilities::TimeStamp("full");
        if (bm) {
            bm->UnlockBoard(false);
            bm->UnlockInventory(false);
        }
    } else {
        thisGame.playerTileSum = std::to_string(check->playerTilesSum);
        thisGame.oldBoardTiles = tempBoardTiles;
        thisGame.boardTiles = check->boardTiles;
        thisGame.playerTiles = check->inventoryTiles;
        // After a pass or an exchange the list is emptied, otherwise tiles laid in an earlier turn
        // would be sent again as new. An unset lastMove counts as not laid.
        if (thisGame.lastMove.value_or("") == core::LastMove::TilesLaid) thisGame.newTiles = check->newTiles;
        else thisGame.newTiles = std::vector<std::string>{};
        thisGame.whosTurn = thisGame.oppId;
        thisGame.nextTurn = Utilities::TimeStamp("full");
    }
    // Starts from an empty set so that no argument of the previous call goes along.
    data = CloudScriptData{};
    data.Add("playerId", JsonText(OwnId()));
    data.Add("ownerId", JsonText(Str(thisGameSmall.ownerId)));
    data.Add("matchId", JsonText(Str(thisGame.challengeId)));
    data.Add("gameData", core::ToJson(thisGame).dump());
    BrainCloudInterface::CallCloudScript("update/takeTurn", data);
    if (BrainCloudInterface::instance) BrainCloudInterface::instance->enableRTT();
    // Switched to the opponent without waiting for the reply, in step with thisGame.whosTurn.
    if (BoardViewController::instance) BoardViewController::instance->whosTurn = Str(thisGame.oppId);
}
// --- Board error -----------------------------------------------------------------------------

void GameManager::GameError() {
    PopupData pop;
    pop.type = PopupTypes::GAMEERROR;
    pop.id = "GameError";
    pop.headLine = LanguageManager::TEXT["game_error"];
    pop.content = LanguageManager::TEXT["game_error_sub"];
    pop.buttons = {LanguageManager::TEXT["delete_game"], LanguageManager::TEXT["reset_game"]};
    pop.delay = 1.5f;
    if (PopupManager* popups = PopupManager::Required()) popups->OpenPop(pop);
    // Reported even when no popup manager was there to show the popup.
    SendErrorReport();
}

void GameManager::SendErrorReport() {
    data = CloudScriptData{};
    data.Add("statistics", nlohmann::json{{"ErrorGames", 1}}.dump());
    BrainCloudInterface::CallCloudScript("admin/createStats", data);
}

// --- Deleting --------------------------------------------------------------------------------

void GameManager::DeleteGame() {
    // Sends the request and leaves the local games list alone; DeleteOpenGame removes the entry
    // itself.
    data = CloudScriptData{};
    data.Add("playerId", OwnId());
    data.Add("ownerId", Str(thisGameSmall.ownerId));
    data.Add("matchId", Str(thisGameSmall.challengeId));
    BrainCloudInterface::CallCloudScript("delete/deleteMatch", data);
}

void GameManager::DeleteMultipleGames() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    const std::string own = OwnId();
    // Runs from the end because entries are erased on the way: removing index 2 of three leaves 0
    // and 1 where they were. The condition tests n before lowering it, so an empty list is skipped
    // without the unsigned index wrapping.
    for (size_t n = dm->gamesList.size(); n-- > 0;) {
        const GameSmall& g = dm->gamesList[n];
        const std::string status = Str(g.status);
        const std::string deletedBy = Str(g.deletedBy);
        const bool finished = status == core::Status::Closed || status == core::Status::RetiredLost || status == core::Status::RetiredWon || status == core::Status::RanOut;
        // An unfinished match is kept if nobody deleted it or this player did; one that the other
        // side deleted goes along with the finished ones.
        if (!finished && (deletedBy.empty() || deletedBy == own)) continue;
        data = CloudScriptData{};
        data.Add("playerId", own);
        data.Add("ownerId", Str(g.ownerId));
        data.Add("matchId", Str(g.challengeId));
        BrainCloudInterface::CallCloudScript("delete/deleteMatch", data);
        // Comes last in the loop, since g refers into the list and is no longer valid after the
        // erase.
        dm->gamesList.erase(dm->gamesList.begin() + static_cast<std::ptrdiff_t>(n));
    }
}
