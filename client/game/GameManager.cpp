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

namespace {

using TileParts = core::Tile;

int ToInt(const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() ? 0 : static_cast<int>(value);
}

// A bag string "colour,number,id" through core's reader; a text it refuses reads as an empty tile.
TileParts SplitBag(const std::string& text) { return core::TryParseBagTile(text).value_or(TileParts{}); }

std::string JsonText(const std::string& value) { return nlohmann::json(value).dump(); }

std::string Str(const core::OptString& value) { return value.value_or(""); }

void SetPressable(ui::Button* button, bool pressable) {
    if (button) button->interactable = pressable;
}

}  // namespace

GameManager::GameManager() : SingleInstance(this) {
    RegisterPopupActions();
    SubscribeRealTime();
}

GameManager::~GameManager() {
    UnsubscribeRealTime();
    Unsubscribe();
}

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
        tileColors = {style->red, style->blue, style->yellow, style->green, style->white};
    }
    Subscribe();
}

void GameManager::OnEnable() {
    // The first enabling subscribes in Start; later ones here.
    if (!tileColors.empty()) Subscribe();
}

void GameManager::OnDisable() { Unsubscribe(); }

void GameManager::Subscribe() {
    if (subscribed_) return;
    subscribed_ = true;
    if (!boardManager) boardManager = BoardManager::instance;
    if (!Validator) Validator = ::Validator::instance;
    if (Validator) {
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
        if (!awaitingReveal_ || r.scriptName != kRevealScript) return;
        awaitingReveal_ = false;
        OnRevealTilesResponse(r);
    });
}

void GameManager::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    if (subscribedValidator_ && subscribedValidator_ == ::Validator::instance) {
        subscribedValidator_->onCheckTilesResponse.RemoveListener(validatorToken_);
    }
    subscribedValidator_ = nullptr;
    TakeTurnHandler::onTakeTurnResponse.Unsubscribe(takeTurnToken_);
    BrainCloudInterface::UnsubscribeCloudResponse(revealToken_);
}

void GameManager::Update() {
    if (gameErrorCheck) {
        gameErrorCheck = false;
        GameError();
    }
    if (validateCheck) {
        validateCheck = false;
        if (Validator) {
            Validator->fromWhere = "gamecheck";
            Validator->CheckAllTiles();
        }
    }
    timePassed += static_cast<float>(engine::Engine::Current()->DeltaTime());
    if (timePassed > kChannelCheckSeconds) {
        timePassed = 0;
        BrainCloudInterface* bc = BrainCloudInterface::instance;
        if (bc && !bc->isRTTEnabled) {
            QB::Log("LOAD", "Enable RTT 1");
            bc->enableRTT();
            if (DataManager::instance) DataManager::instance->GetPlayerGames("GameManager channel check");
        }
    }
}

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
    turnStart = thisGame;
    BoardViewController* view = BoardViewController::instance;
    if (view) view->ClearLayFaults();
    if (view) {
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
    if (isPlay) {
        Validator->fromWhere = "move";
        Validator->CheckForJokers(true);
    }
}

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
        thisGame.lastMove = core::LastMove::TilesLaid;
        doTakeTurn();
    } else if (reason == "initialized") {
        if (!isOk) GameError();
    }
}

// --- Pass ------------------------------------------------------------------------------------

void GameManager::MakeAPass(bool swapped) {
    if (!swapped) turnStart = thisGame;  // an exchange noted it when it began
    thisGame.newTiles = std::vector<std::string>{};
    if (swapped) {
        doMakePass(true);
        return;
    }
    BoardViewController* view = BoardViewController::instance;
    if (view) {
        view->ClearLayFaults();
        if (view->passButton && view->passButton->object()->activeSelf()) {
            view->HideButton(view->passButton);
            view->playButtonActive = false;
        }
        view->EnableButtons(false);
    }
    if (!Validator) Validator = ::Validator::instance;
    if (!Validator) return;
    Validator->fromWhere = "pass";
    Validator->CheckForJokers(true);
}

void GameManager::RequestPassTile() {
    // The bag is the service's secret: it reveals the one tile this pass draws.
    data = CloudScriptData{};
    data.Add("matchId", Str(thisGame.challengeId));
    data.Add("count", std::int32_t{1});
    awaitingReveal_ = true;
    BrainCloudInterface::CallCloudScript(kRevealScript, data);
}

void GameManager::OnRevealTilesResponse(const ResponseData& response) {
    BoardViewController* view = BoardViewController::instance;
    if (response.hasErrors) {
        OnTurnFailed(response);
        return;
    }
    std::vector<std::string> revealed;
    try {
        const auto reply = nlohmann::json::parse(response.responseData);
        const auto& r = reply.at("data").at("response");
        for (const auto& t : r.at("@revealedTiles")) revealed.push_back(t.get<std::string>());
        if (r.contains("@bagCount")) thisGame.bagCount = r.at("@bagCount").get<int>();
    } catch (const std::exception&) {
        revealed.clear();
    }
    if (revealed.empty()) {
        // Nothing to draw (an empty bag or a reply without tiles): the pass is not made.
        QB::Log("GAMES", "pass without a revealed tile");
        if (view) view->EnableButtons(true);
        return;
    }
    thisGame.bagTiles = revealed;
    if (thisGame.lastMove.value_or("") == core::LastMove::Pass) doMakePass(false);
    else if (thisGame.lastMove.value_or("") == core::LastMove::Exchange) FinishSwap();
}

void GameManager::doMakePass(bool swapped) {
    autoTimes = 0;
    if (!thisGame.bagTiles || thisGame.bagTiles->empty()) return;
    std::vector<std::string>& bag = *thisGame.bagTiles;
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, bag.size() - 1);
    const size_t i = pick(random);
    const std::string s = bag[i];
    bag.erase(bag.begin() + static_cast<std::ptrdiff_t>(i));

    BoardManager* bm = boardManager ? boardManager : BoardManager::instance;
    if (!bm) return;
    int k = -1;
    if (swapped) {
        if (!availableFields.empty()) k = availableFields[0];
    } else {
        for (size_t j = 0; j < bm->inventoryFields.size(); ++j) {
            FieldController* f = bm->inventoryFields[j];
            if (f->object()->childCount() == 0) {
                k = static_cast<int>(j);
                break;
            }
        }
    }
    if (k < 0 || k >= static_cast<int>(bm->inventoryFields.size())) return;
    emptyField = bm->inventoryFields[k];
    if (!thisGame.playerTiles) thisGame.playerTiles = std::vector<std::string>{};
    thisGame.playerTiles->push_back(std::to_string(k) + "," + s);

    const TileParts t = SplitBag(s);
    emptyField->isTaken = true;
    ui::UIObject* parent = bm->passContainer ? bm->passContainer : emptyField->object();
    ui::UIObject* tileObject = ui::Templates::Instantiate(tileTemplate, parent, "Tile");
    if (!tileObject) return;
    tileObject->rect.anchoredPosition = {0, 100};
    tileObject->rect.localScale = {1, 1};
    tileObject->rect.sizeDelta = emptyField->object()->Size();
    auto* tile = tileObject->GetComponent<TileController>();
    if (!tile) tile = tileObject->AddComponent<TileController>();
    BoardViewController::PaintTile(tile, t.colour, t.number);
    tile->tileNumber = t.number;
    tile->tileId = t.id;
    tile->tileColor = t.colour;
    tile->invNumber = k;
    tile->fromPlayer = true;
    if (t.number == 0) {
        tile->isJoker = true;
        tile->jokerColor = {true, true, true, true};
    }
    ui::Tween::Move(tileObject, emptyField->object()->WorldPosition(), 0.4f).SetEase(ui::Ease::InOutQuad);
    StartRoutine(AttachTileToInventory(tile, k, true));
    emptyField->thisTile = tileObject->Ref();
    bm->allTiles.push_back(tile);
    bm->inventoryTiles.push_back(tile);
    ClosePassSwapMenu();
}

engine::Routine GameManager::AttachTileToInventory(TileController* tileObj, int tPlace, bool fromPass) {
    ui::ObjectRef ref = tileObj->object()->Ref();
    co_await engine::Wait(0.4);
    BoardManager* bm = boardManager ? boardManager : BoardManager::instance;
    if (ui::UIObject* tile = ref.Get(); tile && bm && tPlace < static_cast<int>(bm->inventoryFields.size())) {
        ui::Tween::CancelAll(tile);
        tile->SetParent(bm->inventoryFields[tPlace]->object(), false);
        tile->rect.anchoredPosition = {0, 0};
    }
    co_await engine::Wait(0.1);
    if (fromPass) {
        doTakeTurn();
        co_return;
    }
    // An exchanged tile's routine: the tiles given up go back into the bag (the first routine to
    // get here returns all of them).
    if (!thisGame.bagTiles) thisGame.bagTiles = std::vector<std::string>{};
    for (TileController* old : swapReady) {
        thisGame.bagTiles->push_back(std::to_string(old->tileColor) + "," + std::to_string(old->tileNumber) + "," +
                                     std::to_string(old->tileId));
        if (bm) {
            std::erase(bm->allTiles, old);
            std::erase(bm->inventoryTiles, old);
        }
        ui::UIObject::Destroy(old->object());
    }
    swapReady.clear();
}

// --- Sending ---------------------------------------------------------------------------------

void GameManager::doTakeTurn() {
    AppManager::OpenMainSpinner(1);
    BoardCheckController* check = BoardCheckController::instance;
    if (!check || !check->CheckBoardBeforeSend()) {
        AppManager::CloseMainSpinner();
        if (BoardViewController::instance) BoardViewController::instance->EnableButtons(true);
        return;
    }
    BoardManager* bm = boardManager ? boardManager : BoardManager::instance;
    int count = 0;
    if (bm) {
        for (FieldController* f : bm->inventoryFields)
            if (f->object()->childCount() > 0) ++count;
    }
    if (count == 0) {
        const bool jokerLaid = std::any_of(check->newTiles.begin(), check->newTiles.end(), [](const std::string& s) {
            const TileParts t = SplitBag(s.substr(s.find(',') == std::string::npos ? s.size() : s.find(',') + 1));
            return t.colour == 4;
        });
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
        if (thisGame.lastMove.value_or("") == core::LastMove::TilesLaid) thisGame.newTiles = check->newTiles;
        else thisGame.newTiles = std::vector<std::string>{};
        thisGame.whosTurn = thisGame.oppId;
        thisGame.nextTurn = Utilities::TimeStamp("full");
    }
    data = CloudScriptData{};
    data.Add("playerId", JsonText(OwnId()));
    data.Add("ownerId", JsonText(Str(thisGameSmall.ownerId)));
    data.Add("matchId", JsonText(Str(thisGame.challengeId)));
    data.Add("gameData", core::ToJson(thisGame).dump());
    BrainCloudInterface::CallCloudScript("update/takeTurn", data);
    if (BrainCloudInterface::instance) BrainCloudInterface::instance->enableRTT();
    if (BoardViewController::instance) BoardViewController::instance->whosTurn = Str(thisGame.oppId);
}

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
    pop.buttons = {LanguageManager::TEXT["rematch"], LanguageManager::TEXT["ok"]};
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
    SendErrorReport();
}

void GameManager::SendErrorReport() {
    data = CloudScriptData{};
    data.Add("statistics", nlohmann::json{{"ErrorGames", 1}}.dump());
    BrainCloudInterface::CallCloudScript("admin/createStats", data);
}

// --- Deleting --------------------------------------------------------------------------------

void GameManager::DeleteGame() {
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
    for (size_t n = dm->gamesList.size(); n-- > 0;) {
        const GameSmall& g = dm->gamesList[n];
        const std::string status = Str(g.status);
        const std::string deletedBy = Str(g.deletedBy);
        const bool finished = status == core::Status::Closed || status == core::Status::RetiredLost || status == core::Status::RetiredWon || status == core::Status::RanOut;
        if (!finished && (deletedBy.empty() || deletedBy == own)) continue;
        data = CloudScriptData{};
        data.Add("playerId", own);
        data.Add("ownerId", Str(g.ownerId));
        data.Add("matchId", Str(g.challengeId));
        BrainCloudInterface::CallCloudScript("delete/deleteMatch", data);
        dm->gamesList.erase(dm->gamesList.begin() + static_cast<std::ptrdiff_t>(n));
    }
}

namespace {

// A rack tile's look during the exchange selection: dimmed until chosen.
void Dim(TileController* tile, float alpha) {
    if (!tile || !tile->object()) return;
    if (auto* face = tile->object()->GetComponent<ui::Image>()) face->color.a = alpha;
    if (tile->tileTextNumber) tile->tileTextNumber->color.a = alpha;
    if (tile->oJoker)
        if (auto* joker = tile->oJoker->GetComponent<ui::Image>()) joker->color.a = alpha;
}

engine::Routine OpenPopLater(PopupData pop, double delay) {
    co_await engine::Wait(delay);
    if (PopupManager* popups = PopupManager::Required()) popups->OpenPop(pop);
}

}  // namespace

int GameManager::SwapsLeft() const {
    int made = 0;
    const std::string swaps = thisGame.swaps.value_or("0");
    std::from_chars(swaps.data(), swaps.data() + swaps.size(), made);
    return kMaxSwaps - made - static_cast<int>(tilesToSwap.size());
}

void GameManager::RefreshSwapCounter() const {
    BoardViewController* view = BoardViewController::instance;
    if (view && view->swapsCounter)
        view->swapsCounter->text = text::Fill(LanguageManager::TEXT["swap_hint"], text::kPoints, std::to_string(SwapsLeft()));
    if (view && view->swapInfoPanel)
        if (ui::UIObject* confirm = view->swapInfoPanel->FindChild("Confirm"))
            if (auto* label = confirm->GetComponentInChildren<ui::Label>(true)) label->text = LanguageManager::TEXT["swap"];
}

void GameManager::LetsSwap() {
    turnStart = thisGame;
    tilesToSwap.clear();
    if (SwapsLeft() <= 0) {
        PopupData pop;
        pop.type = PopupTypes::BASIC;
        pop.id = "swapError";
        pop.headLine = LanguageManager::TEXT["swap"];
        pop.content = LanguageManager::TEXT["no_more_swaps"];
        pop.buttons = {LanguageManager::TEXT["ok"]};
        StartRoutine(OpenPopLater(pop, 0.5));
        ClosePassSwapMenu();
        return;
    }
    ClosePassSwapMenu();
    if (!Validator) Validator = ::Validator::instance;
    if (!Validator) return;
    Validator->fromWhere = "swap";
    Validator->CheckForJokers(true);
}

void GameManager::doLetsSwap() {
    swapMode = true;
    if (BoardViewController* view = BoardViewController::instance) view->ShowSwapInfo(true);
    if (!boardManager) boardManager = BoardManager::instance;
    if (!boardManager) return;
    for (TileController* tile : boardManager->inventoryTiles) {
        tile->readyForSwap = false;
        Dim(tile, 0.6f);
    }
    RefreshSwapCounter();
}

void GameManager::RegretSwap() {
    swapMode = false;
    tilesToSwap.clear();
    if (!boardManager) boardManager = BoardManager::instance;
    if (!boardManager) return;
    for (TileController* tile : boardManager->inventoryTiles) {
        tile->readyForSwap = false;
        Dim(tile, 1.0f);
    }
}

void GameManager::DoSwap() {
    if (BoardViewController* view = BoardViewController::instance) view->EnableButtons(false);
    thisGame.lastMove = core::LastMove::Exchange;
    data = CloudScriptData{};
    data.Add("matchId", Str(thisGame.challengeId));
    data.Add("count", static_cast<std::int32_t>(tilesToSwap.size() + 1));
    awaitingReveal_ = true;
    BrainCloudInterface::CallCloudScript(kRevealScript, data);
}

void GameManager::FinishSwap() {
    BoardViewController* view = BoardViewController::instance;
    BoardManager* bm = boardManager ? boardManager : BoardManager::instance;
    if (!bm || !thisGame.bagTiles) return;
    if (view) {
        view->EnableButtons(false);
        view->tweenDelay = 0;
    }
    swapMode = false;
    tilesCountBeforeSwapPass = static_cast<int>(bm->inventoryFields.size());
    availableFields.clear();
    if (!thisGame.playerTiles) thisGame.playerTiles = std::vector<std::string>{};
    std::vector<std::string>& bag = *thisGame.bagTiles;
    static std::mt19937 random{std::random_device{}()};
    for (size_t i = 0; i < bm->inventoryFields.size(); ++i) {
        FieldController* field = bm->inventoryFields[i];
        TileController* old = TileController::OnField(field->object());
        if (!old) {
            availableFields.push_back(static_cast<int>(i));
            continue;
        }
        if (!old->readyForSwap || bag.size() < 2) continue;  // one revealed tile stays for the draw
        const std::string place = std::to_string(i);
        if (bm->userTileHolder) old->object()->SetParent(bm->userTileHolder, true);
        ui::Tween::Move(old->object(), {0, 100}, 0.4f).SetEase(ui::Ease::InOutQuad);
        swapReady.push_back(old);
        const std::string oldString = place + "," + std::to_string(old->tileColor) + "," +
                                      std::to_string(old->tileNumber) + "," + std::to_string(old->tileId);
        std::erase(*thisGame.playerTiles, oldString);

        std::uniform_int_distribution<size_t> pick(0, bag.size() - 1);
        const size_t b = pick(random);
        const std::string s = bag[b];
        bag.erase(bag.begin() + static_cast<std::ptrdiff_t>(b));
        thisGame.playerTiles->push_back(place + "," + s);
        const TileParts t = SplitBag(s);
        ui::UIObject* parent = bm->userTileHolder ? bm->userTileHolder : field->object();
        ui::UIObject* tileObject = ui::Templates::Instantiate(tileTemplate, parent, "Tile");
        if (!tileObject) continue;
        tileObject->rect.sizeDelta = field->object()->Size();
        auto* tile = tileObject->GetComponent<TileController>();
        if (!tile) tile = tileObject->AddComponent<TileController>();
        BoardViewController::PaintTile(tile, t.colour, t.number);
        tile->tileNumber = t.number;
        tile->tileId = t.id;
        tile->tileColor = t.colour;
        tile->invNumber = static_cast<int>(i);
        tile->fromPlayer = true;
        if (t.number == 0) {
            tile->isJoker = true;
            tile->jokerColor = {true, true, true, true};
        }
        field->isTaken = true;
        ui::Tween::Move(tileObject, field->object()->WorldPosition(), 0.4f).SetEase(ui::Ease::InOutQuad);
        StartRoutine(AttachTileToInventory(tile, static_cast<int>(i), false));
        field->thisTile = tileObject->Ref();
        bm->allTiles.push_back(tile);
        bm->inventoryTiles.push_back(tile);
    }
    int made = 0;
    const std::string swaps = thisGame.swaps.value_or("0");
    std::from_chars(swaps.data(), swaps.data() + swaps.size(), made);
    thisGame.swaps = std::to_string(made + static_cast<int>(swapReady.size()));
    tilesToSwap.clear();
    for (TileController* tile : bm->inventoryTiles) {
        tile->readyForSwap = false;
        Dim(tile, 1.0f);
    }
    MakeAPass(true);
    if (view) view->ShowSwapInfo(false);
}

void TileController::ActivateDeactivateTile() {
    GameManager* gm = GameManager::instance;
    if (!gm || !gm->swapMode) return;
    auto& chosen = gm->tilesToSwap;
    if (readyForSwap) {
        readyForSwap = false;
        Dim(this, 0.6f);
        chosen.erase(std::remove(chosen.begin(), chosen.end(), this), chosen.end());
    } else if (gm->SwapsLeft() > 0) {
        readyForSwap = true;
        Dim(this, 1.0f);
        chosen.push_back(this);
    }
    gm->RefreshSwapCounter();
}
