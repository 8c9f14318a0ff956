/*
 * Draws the tile of a pass and carries out an exchange of chosen rack tiles. Both ask the cloud
 * script for tiles, and OnRevealTilesResponse stores the answer in thisGame.bagTiles and lets
 * thisGame.lastMove decide how to go on. A pass goes straight to doMakePass; an exchange first
 * replaces the chosen tiles in FinishSwap, then draws one extra tile through MakeAPass(true). The
 * routine that seats this last tile sends the turn. turnStart must be noted before the match is
 * changed, because OnTurnFailed puts that copy back.
 */
#include "client/game/GameManager.h"

// The pass and the exchange: a tile from the bag, the rack's choice of tiles to give back.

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

// --- Pass ------------------------------------------------------------------------------------

void GameManager::MakeAPass(bool swapped) {
    // For a pass this only prepares the turn and starts the joker check; no tile is drawn yet.
    // After an exchange the tiles are already in thisGame.bagTiles, so the draw follows at once,
    // with no check and no second request.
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
    // The origin has to be set before the check starts; LetsSwap sets "swap" in the same place.
    Validator->fromWhere = "pass";
    Validator->CheckForJokers(true);
}

void GameManager::RequestPassTile() {
    // The bag is the service's secret: it reveals the one tile this pass draws.
    data = CloudScriptData{};
    data.Add("matchId", Str(thisGame.challengeId));
    data.Add("count", std::int32_t{1});
    // Raised before the call, so it is already set however soon the reply comes.
    awaitingReveal_ = true;
    BrainCloudInterface::CallCloudScript(kRevealScript, data);
}

// Takes the reply for both moves. A failed call ends in OnTurnFailed, which restores turnStart; a
// reply that can't be read counts as one without tiles.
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
        // The count is optional and keeps its old value when absent. A count of the wrong type
        // throws, and the catch then drops the tiles read before it too.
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
    // The revealed tiles replace the list instead of joining it, so the random picks that follow
    // can only hit tiles the service gave for this move.
    thisGame.bagTiles = revealed;
    // lastMove must be set before the reply arrives, as DoSwap does for an exchange. With any
    // other value the tiles are stored but no move follows.
    if (thisGame.lastMove.value_or("") == core::LastMove::Pass) doMakePass(false);
    else if (thisGame.lastMove.value_or("") == core::LastMove::Exchange) FinishSwap();
}

// Draws one tile into a free rack place, for a pass and for the extra tile that ends an exchange.
// It records the tile in playerTiles, shows it flying to its place and leaves the sending of the
// turn to AttachTileToInventory.
void GameManager::doMakePass(bool swapped) {
    autoTimes = 0;
    // An empty bag must stop here: size() - 1 below is unsigned and would wrap to a huge upper
    // bound.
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
    // An exchange uses the first place FinishSwap found empty, because tiles still in flight have
    // not yet been attached to their fields. A pass has no such tiles and looks for the first
    // field without a child.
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
    // A rack entry is the place followed by the bag string: place 3 and "1,12,45" give
    // "3,1,12,45". FinishSwap rebuilds exactly this form to remove a tile.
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
    // Number 0 marks a joker; it starts with all four colours open.
    if (t.number == 0) {
        tile->isJoker = true;
        tile->jokerColor = {true, true, true, true};
    }
    ui::Tween::Move(tileObject, emptyField->object()->WorldPosition(), 0.4f).SetEase(ui::Ease::InOutQuad);
    // The extra tile of an exchange also passes true here, so one routine in each turn calls
    // doTakeTurn, while the replaced tiles pass false.
    StartRoutine(AttachTileToInventory(tile, k, true));
    emptyField->thisTile = tileObject->Ref();
    bm->allTiles.push_back(tile);
    bm->inventoryTiles.push_back(tile);
    ClosePassSwapMenu();
}

// Seats a tile on its rack field once its flight is over, then either sends the turn or clears
// away the exchanged tiles. The 0.4 second wait matches the length of the move tweens, so change
// them together.
engine::Routine GameManager::AttachTileToInventory(TileController* tileObj, int tPlace, bool fromPass) {
    // The tile may be destroyed during the wait, so the routine keeps a reference and asks it
    // again afterwards instead of using tileObj.
    ui::ObjectRef ref = tileObj->object()->Ref();
    co_await engine::Wait(0.4);
    BoardManager* bm = boardManager ? boardManager : BoardManager::instance;
    if (ui::UIObject* tile = ref.Get(); tile && bm && tPlace < static_cast<int>(bm->inventoryFields.size())) {
        // A tween still running would go on moving the tile after it has been centred on its
        // field.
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
        // Both lists hold plain pointers, so the tile has to leave them before its object is
        // destroyed.
        if (bm) {
            std::erase(bm->allTiles, old);
            std::erase(bm->inventoryTiles, old);
        }
        ui::UIObject::Destroy(old->object());
    }
    // Emptying the list makes the later routines of the same exchange find nothing to return, and
    // lets FinishSwap count the next exchange from zero.
    swapReady.clear();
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

// The popup is taken by value because the routine outlives the caller's local variable; a
// reference would dangle after the wait.
engine::Routine OpenPopLater(PopupData pop, double delay) {
    co_await engine::Wait(delay);
    if (PopupManager* popups = PopupManager::Required()) popups->OpenPop(pop);
}

}  // namespace

// Counts the exchanges already made plus the tiles now chosen against kMaxSwaps: with swaps "2"
// and three tiles chosen, five are used up. Text that doesn't start with a number leaves made at
// 0.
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
    // Cleared before the test below, so a choice left from an earlier selection doesn't reduce the
    // number left.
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

// Opens the selection: each rack tile starts unchosen and dimmed, and ActivateDeactivateTile
// reacts to tiles only while swapMode is set.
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

// Leaves the selection without an exchange. thisGame needs no restoring here, since choosing tiles
// changes only tilesToSwap and the tiles' own flags.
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
    // Set before the request, since the reply is sent on to FinishSwap by this value.
    thisGame.lastMove = core::LastMove::Exchange;
    data = CloudScriptData{};
    data.Add("matchId", Str(thisGame.challengeId));
    // One tile more than chosen, because an exchange also costs a draw: three chosen tiles ask for
    // four.
    data.Add("count", static_cast<std::int32_t>(tilesToSwap.size() + 1));
    awaitingReveal_ = true;
    BrainCloudInterface::CallCloudScript(kRevealScript, data);
}

// Swaps each chosen tile for a random revealed one in the same rack place, books the exchanges and
// then hands the last tile to doMakePass through MakeAPass.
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
            // Empty places are gathered in rack order; doMakePass puts the extra tile in the
            // first.
            availableFields.push_back(static_cast<int>(i));
            continue;
        }
        // If three tiles are chosen but only two revealed, the first is exchanged, the bag is down
        // to one and the other two stay on the rack.
        if (!old->readyForSwap || bag.size() < 2) continue;  // one revealed tile stays for the draw
        const std::string place = std::to_string(i);
        if (bm->userTileHolder) old->object()->SetParent(bm->userTileHolder, true);
        ui::Tween::Move(old->object(), {0, 100}, 0.4f).SetEase(ui::Ease::InOutQuad);
        swapReady.push_back(old);
        const std::string oldString = place + "," + std::to_string(old->tileColor) + "," +
                                      std::to_string(old->tileNumber) + "," + std::to_string(old->tileId);
        // The entry is removed by its whole text, so place, colour, number and id must all match
        // what was stored.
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
    // Adds the tiles really exchanged, not those chosen, as a short bag may have left some in
    // place.
    thisGame.swaps = std::to_string(made + static_cast<int>(swapReady.size()));
    tilesToSwap.clear();
    // The flags can be reset only after the loop above, which reads them. The old tiles are still
    // in this list until their routine removes them.
    for (TileController* tile : bm->inventoryTiles) {
        tile->readyForSwap = false;
        Dim(tile, 1.0f);
    }
    MakeAPass(true);
    if (view) view->ShowSwapInfo(false);
}

// Turns the choice of a rack tile on or off. Giving a tile up is possible even with no exchanges
// left; choosing one needs SwapsLeft above zero, which keeps the selection within the limit.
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
