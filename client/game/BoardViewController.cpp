/*
 * Lays out one match, from empty grids to placed tiles, and takes it all down again when the view
 * closes. OnEnable clears the old state, subscribes to the responses and starts a timed chain:
 * board grid, rack grid, then the request for the game. The response leads to InstantiateGame,
 * which places the rack and then, depending on whose turn it is, the previous or the current
 * board. The steps share BoardManager's field and tile lists, GameManager's game, and the two
 * running delays tweenDelay and tweenDelay2. Fields must exist before tiles, because a tile's
 * place is an index into the field lists.
 */
#include "client/game/BoardViewController.h"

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

BoardViewController::BoardViewController() : SingleInstance(this) {}

BoardViewController::~BoardViewController() = default;

// Gives an empty string while no user is loaded, so callers can compare and send the id without a
// null check of their own.
std::string BoardViewController::OwnId() {
    const DataManager* dm = DataManager::instance;
    return dm && dm->thisUser ? dm->thisUser->userId : "";
}

// Lines pile up in sysReport as well as going out at once; OnDisable logs the whole report when
// the view closes. For anyone but an admin nothing is kept.
void BoardViewController::AdminLog(const std::string& line) {
    if (!IsAdmin()) return;
    sysReport += line + "\n";
    QB::Log("DIM", line);
}

void BoardViewController::Awake() {
    if (const StyleManager* style = StyleManager::instance) {
        // The order is the colour index used by the tiles: 0 red, 1 blue, 2 yellow, 3 green, 4
        // white. PaintTile looks the ink up by that index, so reordering this list recolours the
        // tiles.
        tileColors = {style->red, style->blue, style->yellow, style->green, style->white};
    }
}

void BoardViewController::Update() {
    // A one-shot flag: it is cleared before the call, so setting it once gives one test rather
    // than one per frame.
    if (addAchivement) {
        addAchivement = false;
        if (BrainCloudInterface::instance) BrainCloudInterface::instance->TestAchievement(achievementsToTest);
    }
}

void BoardViewController::SetHeadline(const std::string& text) {
    if (headline) headline->text = text;
}

void BoardViewController::ShowButton(ui::Button* button) {
    if (!button) return;
    ui::UIObject* o = button->object();
    if (auto* tweens = o->GetComponent<Tweens>()) {
        // A button that is already open is left alone; without this, repeated calls would restart
        // its opening animation each time.
        if (o->activeSelf() && tweens->objectState == Tweens::AniState::OPEN) return;
        // objectState holds the state the animation starts from, so CLOSED is set before an
        // opening and OPEN before a closing. The same convention is used wherever this class
        // drives a Tweens.
        tweens->objectState = Tweens::AniState::CLOSED;
        o->SetActive(true);
        tweens->AnimationStart();
    } else {
        o->SetActive(true);
    }
}

void BoardViewController::HideButton(ui::Button* button) {
    if (!button) return;
    ui::UIObject* o = button->object();
    if (!o->activeSelf()) return;
    // The closing animation is used only when the button is really on screen. Under an inactive
    // parent the button is simply switched off.
    if (auto* tweens = o->GetComponent<Tweens>(); tweens && o->activeInHierarchy()) {
        tweens->objectState = Tweens::AniState::OPEN;
        tweens->AnimationStart();
    } else {
        o->SetActive(false);
    }
}

// --- Opening ---------------------------------------------------------------------------------

void BoardViewController::OnEnable() {
    GameManager* gm = GameManager::instance;
    BoardManager* bm = BoardManager::instance;
    Utilities::DestroyChildren(boardGridHolder);
    Utilities::DestroyChildren(inventoryGridHolder);
    if (chatBadge) chatBadge->SetActive(false);
    if (leagueBadge) leagueBadge->SetActive(false);
    if (gm && gm->thisGameSmall.isleague && leagueBadge) {
        const StyleManager* style = StyleManager::instance;
        // Leagues count from 1 and the colour list from 0, so league 3 takes entry 2. League 0
        // gives -1, fails the range check below and leaves the label's colour as it was.
        const int league = gm->thisGameSmall.league - 1;
        if (auto* label = leagueBadge->GetComponentInChildren<ui::Label>(true);
            label && style && league >= 0 && league < static_cast<int>(style->leagueColor.size())) {
            label->color = style->leagueColor[league];
        }
        leagueBadge->SetActive(true);
    }
    if (waitingButton && waitingButton->waitingText) {
        waitingButton->waitingText->text = Utilities::ToUpper(LanguageManager::TEXT["loading"]);
        waitingButton->waitingText->object()->SetActive(true);
    }
    tweenDelay = kTileStep;
    playButtonActive = false;
    // The lists hold plain pointers to the fields and tiles of the previous lay-out, whose grids
    // were emptied above. They must be cleared before CreateBoardGrid fills them, or place indexes
    // would hit old fields.
    if (bm) {
        bm->allFields.clear();
        bm->allTiles.clear();
        bm->boardFields.clear();
        bm->boardTiles.clear();
        bm->inventoryFields.clear();
        bm->inventoryTiles.clear();
    }
    if (gm) {
        gm->tempPlayerTiles.clear();
        gm->tempBoardTiles.clear();
        gm->tempBagTiles.clear();
        gm->tempLastMove.clear();
        gm->tempPlayerTilesSum.clear();
        gm->tempSwaps.clear();
    }
    // Starts the chain CreateBoardGrid, CreateInventoryGrid, GetFullGame. The delay lets the rest
    // of this method run first, so the response handlers are subscribed before any request goes
    // out.
    ui::Invoke(object(), 0.1, [this] { CreateBoardGrid(); });
    if (passButton) passButton->object()->SetActive(false);
    if (playButton) playButton->object()->SetActive(false);
    // A forfeited match shown before hid these.
    for (ui::Button* b : {clearButton, autoSortButton})
        if (b) b->object()->SetActive(true);
    if (waitingButton && waitingButton->object()->parent()) waitingButton->object()->parent()->SetActive(true);
    // The three tokens are kept for OnDisable, which unsubscribes with them. The lambdas capture
    // this, so each subscription made here needs its matching release there.
    gameDataToken_ = GameDataHandler::onGameDataResponse.Subscribe(
        [this](std::string_view s, const ResponseData& r) { OnGameDataResponse(s, r); });
    gamesToken_ = GetPlayerGamesHandler::onGetPlayerGamesaResponse.Subscribe(
        [this](std::string_view s, const ResponseData& r) { OnGetPlayerGamesaResponse(s, r); });
    chatToken_ = ChatMessagesHandler::onChatMessagesResponse.Subscribe(
        [this](std::string_view s, const ResponseData& r) { OnChatMessagesResponse(s, r); });
    if (gm) gm->autoTimes = 0;
    SetHeadline(LanguageManager::TEXT["loading"]);
    ShowButtonTexts();
    AdminLog("tweenDelay: " + std::to_string(tweenDelay));
    AdminLog("tweenDelay2: " + std::to_string(tweenDelay2));
}

// Builds the board fields row by row and then hands over to CreateInventoryGrid. Any early return
// also ends the chain, and the game is then not requested.
void BoardViewController::CreateBoardGrid() {
    BoardManager* bm = BoardManager::instance;
    const StyleManager* style = StyleManager::instance;
    if (!bm || !boardGridHolder || !style) return;
    // Each cell gets an equal share of the width less 2. With the fallback width of 620 that is
    // 620 / 15 - 2, about 39.3.
    boardGridSize = (allBoard ? allBoard->Size().x : 620.0f) / 15 - 2;
    const ui::Vec2 cell{boardGridSize, boardGridSize};
    if (auto* grid = boardGridHolder->GetComponent<ui::GridLayoutGroup>()) grid->cellSize = cell;
    // A colorScheme of 0 means light, and light is also the choice when there are no preferences
    // to read.
    const bool light = device::Preferences::current ? device::Preferences::current->GetInt("colorScheme") == 0 : true;
    const ui::Color lightColor = light ? style->boardLight : style->blackText;
    const ui::Color darkColor = light ? style->boardDark : style->boardExtraDark;
    bool isLight = true;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Row-major index: with 15 columns, row 2, column 3 is field 33. It matches the
            // field's position in boardFields, which is how PlaceTile finds it.
            const int i = columns * r + c;
            ui::UIObject* o = ui::Templates::Instantiate(fieldTemplate, boardGridHolder, "Board" + std::to_string(i));
            if (!o) return;
            o->rect.localScale = {1, 1};
            o->rect.sizeDelta = cell;
            if (auto* grid = o->GetComponent<ui::GridLayoutGroup>()) grid->cellSize = cell;
            auto* field = o->GetComponent<FieldController>();
            if (!field) field = o->AddComponent<FieldController>();
            field->isField = true;
            field->fieldId = i;
            if (auto* image = o->GetComponent<ui::Image>()) image->color = isLight ? lightColor : darkColor;
            // The shade flips at every cell and is not reset per row. This gives a checkerboard
            // because the column count is odd: row 0 ends light, so row 1 starts dark. An even
            // count would give stripes.
            isLight = !isLight;
            bm->allFields.push_back(field);
            bm->boardFields.push_back(field);
        }
    }
    CreateInventoryGrid();
}

// Adds the rack fields after the board fields in allFields, with ids that start again at 0.
// isField tells the two kinds apart, since field 5 exists on both.
void BoardViewController::CreateInventoryGrid() {
    BoardManager* bm = BoardManager::instance;
    const StyleManager* style = StyleManager::instance;
    if (!bm || !inventoryGridHolder || !style) return;
    invGridSize = (inventoryContainer ? inventoryContainer->Size().x : 620.0f) / 10 - 2;
    const ui::Vec2 cell{invGridSize, invGridSize};
    if (auto* grid = inventoryGridHolder->GetComponent<ui::GridLayoutGroup>()) grid->cellSize = cell;
    if (inventoryContainer) {
        // Two rows of cells, each with the 2 that was taken off its width added back. At a width
        // of 620 a cell is 60, so the container becomes (60 + 2) * 2 = 124 high.
        inventoryContainer->rect.sizeDelta = {0, (invGridSize + 2) * 2};
        inventoryContainer->rect.anchoredPosition = {0, -10};
    }
    const bool light = device::Preferences::current ? device::Preferences::current->GetInt("colorScheme") == 0 : true;
    for (int j = 0; j < irows * icolumns; ++j) {
        ui::UIObject* o = ui::Templates::Instantiate(fieldTemplate, inventoryGridHolder, "Inv" + std::to_string(j));
        if (!o) return;
        o->rect.localScale = {1, 1};
        o->rect.sizeDelta = cell;
        if (auto* grid = o->GetComponent<ui::GridLayoutGroup>()) grid->cellSize = cell;
        auto* field = o->GetComponent<FieldController>();
        if (!field) field = o->AddComponent<FieldController>();
        field->isField = false;
        field->fieldId = j;
        if (auto* image = o->GetComponent<ui::Image>()) image->color = light ? style->boardDark : style->blackText;
        bm->allFields.push_back(field);
        bm->inventoryFields.push_back(field);
    }
    ui::Invoke(object(), 0.3, [this] { GetFullGame(); });
}

// Asks for the match chosen in GameManager. The buttons are disabled and the spinner opened first;
// OnGameDataResponse closes the spinner once the game has been laid out.
void BoardViewController::GetFullGame() {
    EnableButtons(false);
    AppManager::OpenMainSpinner(1);
    const GameManager* gm = GameManager::instance;
    CloudScriptData data;
    data.Add("playerId", OwnId());
    data.Add("ownerId", gm ? Str(gm->thisGameSmall.ownerId) : "");
    data.Add("matchId", gm ? gm->challengeId : "");
    BrainCloudInterface::CallCloudScript("read/getGameData", data);
}

// Both arguments are ignored, since the game is read from GameManager's thisGame. When returnGame
// is set, this one response is dropped and the flag clears itself, so the next one is handled
// normally.
void BoardViewController::OnGameDataResponse(std::string_view, const ResponseData&) {
    if (returnGame) {
        returnGame = false;
        return;
    }
    InstantiateGame();
    GetMessages();
    AppManager::CloseMainSpinner();
}

// Turns GameManager's thisGame into tiles. The rack goes first; the board follows through a
// delayed call, timed so that its tiles start to appear after those of the rack. On the player's
// own turn the previous board is laid so the last move can be animated, otherwise the current
// board is laid directly.
void BoardViewController::InstantiateGame() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    core::Game& game = gm->thisGame;
    // The status in the games list wins over the one in the fetched game: a match that ran out
    // there is shown as ran out, with both tile sums at 0.
    if (Str(gm->thisGameSmall.status) == core::Status::RanOut) {
        game.status = core::Status::RanOut;
        game.playerTileSum = "0";
        game.oppTileSum = "0";
    }
    ShowOpponent();
    if (LanguageManager::instance && game.oppLanguage) LanguageManager::instance->ChangeOppLanguage(*game.oppLanguage);
    // The lay-out is skipped only when the same match is already shown, it is the player's own
    // turn and no refresh was asked for. A repeated response then does not disturb tiles the
    // player has moved. ClearLaidOut sets letsRefresh to get past this test.
    const bool layOut = Str(game.challengeId) != challengeId || Str(game.whosTurn) != OwnId() || letsRefresh;
    if (layOut) {
        letsRefresh = false;
        if (!game.playerTiles) {
            PopupData pop;
            pop.type = PopupTypes::BASIC;
            pop.id = "gameError";
            pop.headLine = LanguageManager::TEXT["game_error"];
            pop.content = LanguageManager::TEXT["game_error_sub"];
            pop.buttons = {LanguageManager::TEXT["reset_game"], LanguageManager::TEXT["back"]};
            pop.delay = 0.5f;
            pop.dataArray = {challengeId};
            if (PopupManager* popups = PopupManager::Required()) popups->OpenPop(pop);
        } else {
            // The temp lists start as copies, so working on them leaves thisGame intact.
            // ResetBoard depends on that, because it lays the board out again from thisGame
            // without a new request.
            gm->tempPlayerTiles = *game.playerTiles;
            gm->tempBoardTiles = game.boardTiles.value_or(std::vector<std::string>{});
            gm->tempBagTiles = game.bagTiles.value_or(std::vector<std::string>{});
            gm->tempLastMove = Str(game.lastMove);
            gm->tempPlayerTilesSum = Str(game.playerTileSum);
            gm->tempSwaps = Str(game.swaps);
            // The time the rack needs to appear, one step per tile. For 14 tiles the board step
            // runs 14 steps later, just as the last rack tile's own delay ends.
            tweenDelay2 = static_cast<float>(game.playerTiles->size()) * kTileStep;
            const bool myTurn = Str(game.whosTurn) == OwnId();
            // When oldBoard is set, only the board is laid again: the rack and the recorded match
            // id stay as they are.
            if (!oldBoard) {
                challengeId = Str(game.challengeId);
                whosTurn = Str(game.whosTurn);
                for (const std::string& s : *game.playerTiles) PlaceTile(s, true);
            }
            if (myTurn) {
                // playState must be set before the delayed board step runs, because PlaceTile
                // reads it to decide whether board tiles look inactive.
                playState = "play";
                if (waitingButton) waitingButton->EnableLoader();
                ui::Invoke(object(), tweenDelay2, [this] { SetOldBoardTiles(); });
            } else if (!oldBoard) {
                playState = "wait";
                if (waitingButton && waitingButton->waitingText) {
                    waitingButton->waitingText->text = Utilities::ToUpper(LanguageManager::TEXT["waiting"]);
                    waitingButton->waitingText->object()->SetActive(true);
                }
                ui::Invoke(object(), tweenDelay2, [this] { SetAllBoardTiles(); });
            }
        }
    }
    AdminLog("tweenDelay2: " + std::to_string(tweenDelay2) + " (InstantiateBoard)");
}

void BoardViewController::ShowButtonTexts() {
    const std::pair<ui::Button*, const char*> labels[] = {
        {playButton, "play"}, {passButton, "pass"}, {chatButton, "chat"}};
    for (const auto& [button, key] : labels) {
        if (!button) continue;
        if (auto* label = button->object()->GetComponentInChildren<ui::Label>(true)) label->text = LanguageManager::TEXT[key];
    }
    if (leagueBadge) {
        if (auto* label = leagueBadge->GetComponentInChildren<ui::Label>(true))
            label->text = Utilities::ToUpper(LanguageManager::TEXT["league"]);
    }
}

void BoardViewController::ShowOpponent() {
    const GameManager* gm = GameManager::instance;
    if (!gm) return;
    const std::string name = Str(gm->thisGame.oppName);
    if (oppNameLabel) oppNameLabel->text = name;
    if (!oppPanel) return;
    if (ui::UIObject* initial = oppPanel->FindChild("Picture/Initial")) {
        if (auto* label = initial->GetComponent<ui::Label>())
            label->text = Utilities::Initial(name);
    }
    if (ui::UIObject* flag = oppPanel->FindChild("Flag")) {
        const std::string country = Utilities::ToUpper(Str(gm->thisGame.oppCountry));
        // The country code is upper-cased to form the sprite name, so "de" becomes "Flags/DE".
        // Without a country the sprite is emptied and the flag hidden.
        if (auto* image = flag->GetComponent<ui::Image>()) image->sprite = country.empty() ? "" : "Flags/" + country;
        flag->SetActive(!country.empty());
    }
}

// Creates a tile from the template, or a bare object with a TileController if the template gives
// nothing. The caller still has to enter it in the field and in BoardManager's lists, as PlaceTile
// does. Number 0 marks a joker, which starts with all four colours allowed.
TileController* BoardViewController::MakeTile(ui::UIObject* parent, int colour, int number, int id, int place) {
    ui::UIObject* o = ui::Templates::Instantiate(tileTemplate, parent, "Tile");
    if (!o) {
        o = ui::UIObject::Create("Tile", parent);
        o->AddComponent<TileController>();
    }
    auto* tile = o->GetComponent<TileController>();
    if (!tile) tile = o->AddComponent<TileController>();
    o->rect.localScale = {1, 1};
    o->rect.sizeDelta = {46.7f, 46.7f};
    PaintTile(tile, colour, number);
    tile->tileNumber = number;
    tile->tileColor = colour;
    tile->invNumber = place;
    tile->tileId = id;
    if (number == 0) {
        tile->isJoker = true;
        tile->jokerColor = {true, true, true, true};
    }
    return tile;
}

void BoardViewController::PaintTile(TileController* tile, int colour, int number) {
    const GameManager* gm = GameManager::instance;
    const BoardViewController* view = instance;
    const std::vector<ui::Color>* colours =
        view && !view->tileColors.empty() ? &view->tileColors : (gm ? &gm->tileColors : nullptr);
    const ui::Color ink = colours && colour >= 0 && colour < static_cast<int>(colours->size()) ? (*colours)[colour]
                                                                                                : ui::Color::Black();
    if (tile->tileTextNumber) {
        tile->tileTextNumber->text = number == 0 ? "" : std::to_string(number);
        tile->tileTextNumber->color = ink;
    }
    ui::UIObject* o = tile->object();
    if (ui::UIObject* mark = o->FindChild("Mark")) {
        static const char* kMarks[] = {"\u25CF", "\u25A0", "\u25B2", "\u25C6"};  // circle, square, triangle, diamond
        if (auto* label = mark->GetComponent<ui::Label>()) {
            // A shape repeats the colour, so tiles can be told apart without it: 0 is a circle, 1
            // a square, 2 a triangle, 3 a diamond. Other indexes get no shape, and jokers have the
            // mark hidden.
            label->text = colour >= 0 && colour < 4 ? kMarks[colour] : "";
            label->color = ink;
        }
        mark->SetActive(number != 0);
    }
    if (tile->oNumber) tile->oNumber->SetActive(number != 0);
    if (tile->oJoker) tile->oJoker->SetActive(number == 0);
}

// Parses one tile string and puts the tile on its rack or board field. The fields must have been
// built already. A place outside the grid is skipped without a tile, a list entry or a delay step.
void BoardViewController::PlaceTile(const std::string& thisTile, bool isInventory) {
    BoardManager* bm = BoardManager::instance;
    if (!bm) return;
    const TileParts t = Split(thisTile);
    const auto& fields = isInventory ? bm->inventoryFields : bm->boardFields;
    if (t.place < 0 || t.place >= static_cast<int>(fields.size())) return;
    FieldController* field = fields[t.place];
    if (!isInventory) field->isTaken = true;
    TileController* tile = MakeTile(field->object(), t.colour, t.number, t.id, t.place);
    ui::UIObject* o = tile->object();
    o->SetActive(false);
    // A joker that arrives already on the board is locked; one on the rack is not.
    if (t.number == 0 && !isInventory) {
        tile->locked = true;
        tile->onTable = true;
    }
    SetTouchable(o, false);
    field->thisTile = o->Ref();
    field->isTaken = true;
    auto* tweens = o->GetComponent<Tweens>();
    if (!tweens) {
        tweens = o->AddComponent<Tweens>();
        tweens->fade = true;
    }
    tweens->objectState = Tweens::AniState::CLOSED;
    tweens->fade = true;
    // Each tile waits one step longer than the one before, so three tiles in a row start after 1,
    // 2 and 3 steps. Callers reset tweenDelay to kTileStep before a new series, or it would carry
    // on from the last one.
    tweens->delay = tweenDelay;
    tweens->AnimationStart();
    tweenDelay += kTileStep;
    if (isInventory) {
        tile->fromPlayer = true;
        bm->inventoryTiles.push_back(tile);
        tile->onTable = false;
        SetInactive(tile, false);
    } else {
        if (std::find(bm->boardTiles.begin(), bm->boardTiles.end(), tile) == bm->boardTiles.end())
            bm->boardTiles.push_back(tile);
        tile->onTable = true;
        o->SetActive(true);
        SetInactive(tile, playState != "play");
    }
    if (std::find(bm->allTiles.begin(), bm->allTiles.end(), tile) == bm->allTiles.end()) bm->allTiles.push_back(tile);
}

// Lays the board as it was before the last move. Normally AnimateBoardTiles follows once the tiles
// have had their time. If oldBoard was set, the flag is used up here and the board goes straight
// to UnlockTiles.
void BoardViewController::SetOldBoardTiles() {
    const GameManager* gm = GameManager::instance;
    if (!gm) return;
    const auto old = gm->thisGame.oldBoardTiles.value_or(std::vector<std::string>{});
    tweenDelay = kTileStep;
    tweenDelay2 = static_cast<float>(old.size()) * kTileStep;
    AdminLog("tweenDelay: " + std::to_string(tweenDelay) + " (SetOldBoardTiles Start)");
    AdminLog("tweenDelay2: " + std::to_string(tweenDelay2) + " (SetOldBoardTiles Start)");
    if (stepHook) stepHook("SetOldBoardTiles");
    for (const std::string& s : old) PlaceTile(s, false);
    if (oldBoard) {
        oldBoard = false;
        // PlaceTile has advanced tweenDelay by now: after 20 placed tiles it stands at 21 steps,
        // one more than tweenDelay2.
        StartRoutine(UnlockTiles(tweenDelay));
    } else {
        ui::Invoke(object(), tweenDelay2, [this] { AnimateBoardTiles(); });
    }
}

// Lays the current board in one go, with no move to animate, and then starts UnlockTiles. An empty
// board gives a wait of 0.
void BoardViewController::SetAllBoardTiles() {
    const GameManager* gm = GameManager::instance;
    if (!gm) return;
    const auto board = gm->thisGame.boardTiles.value_or(std::vector<std::string>{});
    tweenDelay = kTileStep;
    tweenDelay2 = static_cast<float>(board.size()) * kTileStep;
    if (stepHook) stepHook("SetAllBoardTiles");
    for (const std::string& s : board) PlaceTile(s, false);
    AdminLog("tweenDelay: " + std::to_string(tweenDelay * static_cast<float>(board.size())) + " (SetAllBoardTiles)");
    AdminLog("tweenDelay2: " + std::to_string(tweenDelay2) + " (SetAllBoardTiles)");
    StartRoutine(UnlockTiles(tweenDelay2));
}

// Goes back to the last fetched state without asking the server. The short wait comes before
// InstantiateGame places new tiles; ReloadMatch is the variant that fetches the game again.
void BoardViewController::ResetBoard() {
    ClearLaidOut();
    ui::Invoke(object(), 0.2, [this] { InstantiateGame(); });
}

void BoardViewController::ReloadMatch() {
    ClearLaidOut();
    GetFullGame();
}

// Empties the fields but keeps them, so a new lay-out can follow without rebuilding the grids. The
// tile lists are cleared because the tiles are about to be destroyed, and letsRefresh makes
// InstantiateGame lay out the same match again.
void BoardViewController::ClearLaidOut() {
    ClearLayFaults();
    BoardManager* bm = BoardManager::instance;
    if (passButton) passButton->object()->SetActive(false);
    if (playButton) playButton->object()->SetActive(false);
    playButtonActive = false;
    if (!bm) return;
    bm->allTiles.clear();
    for (FieldController* field : bm->allFields) {
        ui::UIObject* tile = field->thisTile.Get();
        // If the field has no live reference to its tile, its first child is taken instead, so a
        // tile that is parented there but not recorded is removed too.
        if (!tile) tile = field->object()->GetChild(0);
        field->isTaken = false;
        field->thisTile = ui::ObjectRef();
        if (!tile) continue;
        // Gone from the field at once, so the new lay-out finds it empty; it fades where it was.
        tile->SetParent(bm->tileAnimatorHolder ? bm->tileAnimatorHolder : object(), true);
        if (auto* tweens = tile->GetComponent<Tweens>()) {
            tweens->objectState = Tweens::AniState::OPEN;
            tweens->fade = true;
            tweens->delay = 0;
            // The tween destroys the tile when its fade ends; a tile without a tween is destroyed
            // at once.
            tweens->endState = Tweens::AniEnd::DESTROY;
            tweens->AnimationStart();
        } else {
            ui::UIObject::Destroy(tile);
        }
    }
    bm->boardTiles.clear();
    bm->inventoryTiles.clear();
    bm->validatedTiles.clear();
    bm->UnlockInventory(false);
    tweenDelay = kTileStep;
    letsRefresh = true;
}

// The stored messages are dropped before the request, so the unread count is not taken over
// messages of another opponent.
void BoardViewController::GetMessages() {
    DataManager* dm = DataManager::instance;
    const GameManager* gm = GameManager::instance;
    if (dm) dm->allMessages.clear();
    CloudScriptData data;
    data.Add("friendId", gm ? Str(gm->thisGame.oppId) : "");
    data.Add("playerId", OwnId());
    BrainCloudInterface::CallCloudScript("messages/getAllMessages", data);
}

void BoardViewController::OnChatMessagesResponse(std::string_view, const ResponseData&) {
    const DataManager* dm = DataManager::instance;
    if (!dm) return;
    const std::string own = OwnId();
    // Only messages from the other side that are still unread count. With five messages, two of
    // them the player's own and one of the others read, the badge shows 2.
    const auto unread = std::count_if(dm->allMessages.begin(), dm->allMessages.end(),
                                      [&](const ChatMessage& m) { return m.friendId != own && !m.read; });
    if (unread > 0) {
        if (chatBadgeNumber) chatBadgeNumber->text = std::to_string(unread);
        if (chatBadge) chatBadge->SetActive(true);
    }
}

void BoardViewController::EnableButtons(bool enable) {
    for (ui::Button* b : {playButton, passButton, homeButton, clearButton, chatButton, menuButton, autoSortButton})
        SetPressable(b, enable);
}

void BoardViewController::MenuState(int state) {
    // Only state 1 does anything: it swaps the play button for the pass button.
    if (state != 1) return;
    ShowButton(passButton);
    HideButton(playButton);
}

void BoardViewController::CheckIfPlayState() {
    const BoardManager* bm = BoardManager::instance;
    const GameManager* gm = GameManager::instance;
    if (!bm || !gm) return;
    const bool notMine = Str(gm->thisGame.whosTurn) != OwnId();
    // Updates the look of tiles on the table after a possible change of turn. Rack tiles are
    // passed over, as are entries whose object has been destroyed.
    for (TileController* tile : bm->allTiles) {
        if (!tile || !ui::UIObject::Alive(tile->object()) || !tile->onTable) continue;
        SetInactive(tile, notMine);
    }
}

// Opens or closes the exchange panel. Opening moves the rack to the swap canvas, so it must be
// moved back to allBoard on closing; RegretSwap then drops the selection.
void BoardViewController::ShowSwapInfo(bool show) {
    GameManager* gm = GameManager::instance;
    if (show) {
        if (gm) gm->RefreshSwapCounter();
        // The rack moves after 0.3 s and the panel opens 0.1 s later, at 0.4 s. The dimmer's tween
        // delay below is also 0.4, so panel and dimmer appear together.
        ui::Invoke(object(), 0.3, [this] {
            if (inventoryContainer && swappCanvas) inventoryContainer->SetParent(swappCanvas, true);
            ui::Invoke(object(), 0.1, [this] {
                if (!swapInfoPanel) return;
                if (auto* t = swapInfoPanel->GetComponent<Tweens>()) {
                    t->objectState = Tweens::AniState::CLOSED;
                    t->AnimationStart();
                }
                swapInfoPanel->SetActive(true);
            });
        });
        if (swapDimmer) {
            if (auto* t = swapDimmer->GetComponent<Tweens>()) {
                t->objectState = Tweens::AniState::CLOSED;
                t->delay = 0.4f;
                t->AnimationStart();
            } else {
                swapDimmer->SetActive(true);
            }
        }
    } else {
        if (inventoryContainer && allBoard) inventoryContainer->SetParent(allBoard, true);
        for (ui::UIObject* o : {swapDimmer, swapInfoPanel}) {
            if (!o || !o->activeSelf()) continue;
            if (auto* t = o->GetComponent<Tweens>()) {
                t->objectState = Tweens::AniState::OPEN;
                // Opening left a delay of 0.4 on the dimmer; it is reset here so that closing
                // starts at once.
                t->delay = 0;
                t->AnimationStart();
            } else {
                o->SetActive(false);
            }
        }
        if (gm) gm->RegretSwap();
    }
}

void BoardViewController::TestConfetti() {
    if (GameManager::instance) GameManager::instance->ActivateConfetti();
}

// The immediate counterpart of ShowSwapInfo(false). It uses no tweens, so it also works while the
// view is being disabled, and it does no harm when no exchange is open.
void BoardViewController::EndExchange() {
    // The rack comes back from the exchange layer, the panel and its dimmer go, nothing stays chosen.
    if (inventoryContainer && allBoard && inventoryContainer->parent() != allBoard) inventoryContainer->SetParent(allBoard, true);
    for (ui::UIObject* o : {swapDimmer, swapInfoPanel})
        if (o) o->SetActive(false);
    if (GameManager* gm = GameManager::instance) gm->RegretSwap();
}

// Undoes what OnEnable set up and destroys the tiles. The fields stay until the next OnEnable
// empties the grids.
void BoardViewController::OnDisable() {
    // Leaving the view ends an exchange and closes the pass menu: nothing of them is left for the
    // next match opened.
    EndExchange();
    GameManager::ClosePassSwapMenu();
    GameDataHandler::onGameDataResponse.Unsubscribe(gameDataToken_);
    GetPlayerGamesHandler::onGetPlayerGamesaResponse.Unsubscribe(gamesToken_);
    ChatMessagesHandler::onChatMessagesResponse.Unsubscribe(chatToken_);
    // Forgetting the match id makes the next opening lay out its tiles, even if it is the same
    // match and still the player's turn. Otherwise InstantiateGame would take it for already
    // shown.
    challengeId.clear();
    returnGame = false;
    whosTurn.clear();
    if (BoardManager* bm = BoardManager::instance) {
        for (TileController* tile : bm->allTiles) {
            if (tile && ui::UIObject::Alive(tile->object())) ui::UIObject::Destroy(tile->object());
        }
        bm->allTiles.clear();
        bm->boardTiles.clear();
        bm->inventoryTiles.clear();
        bm->validatedTiles.clear();
        // Tiles still in flight (a replay or a draw left half way) go with the view.
        Utilities::DestroyChildren(bm->tileAnimatorHolder);
        Utilities::DestroyChildren(bm->passContainer);
    }
    if (IsAdmin()) QB::Log("DIM", sysReport);
    if (GameManager* gm = GameManager::instance; gm && gm->popCanvas) gm->popCanvas->sortingOrder = 80;
}

// Returns an empty title unless the view is visible and the opponent's name is known.
std::string BoardViewController::WindowTitle() const {
    const GameManager* gm = GameManager::instance;
    if (!gm || !object() || !object()->activeInHierarchy() || !gm->thisGame.oppName) return "";
    return "Quibbix \u2014 you vs " + *gm->thisGame.oppName;
}
