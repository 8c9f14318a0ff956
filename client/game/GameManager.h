#pragma once
// The turn controller of the open match: holds its records, turns Play or a pass into an
// updated `Game`, sends it with "update/takeTurn", and finishes the turn when the service has
// stored it (the push to the opponent, the screen, a win with its confetti and rank points).
// Also deletes matches, keeps the real-time channel alive and reports a board that fails its
// check when a match is opened. One class in several files by concern (client/game/README.md).

#include "client/time/SingleInstance.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "client/backend/ChatMessage.h"
#include "client/backend/CloudScriptData.h"
#include "client/backend/ResponseEvent.h"
#include "core/Game.h"
#include "core/GameSmall.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Color.h"
#include "platform/ui/Component.h"
#include "platform/ui/Event.h"

namespace ui {
class Canvas;
class UIObject;
}  // namespace ui

struct RTTMatchStatus;
class BoardManager;
class FieldController;
class TileController;
class Validator;

class GameManager : public ui::Component, public SingleInstance<GameManager> {
public:
    GameManager();
    ~GameManager() override;

    bool gameErrorCheck = false;  // test switch: the next frame opens the board-error popup
    bool validateCheck = false;   // test switch: the next frame runs a "gamecheck" check
    std::string challengeId;      // the open match, set before the game view opens
    BoardManager* boardManager = nullptr;
    ::Validator* Validator = nullptr;
    core::Game thisGame;            // the open match
    core::GameSmall thisGameSmall;  // its entry in the games list
    std::vector<ui::Color> tileColors;  // by colour code: red, blue, yellow, green, white
    std::string tileTemplate = "Tile";  // registered template of one tile
    TileController* itemBeingDragged = nullptr;
    FieldController* startParent = nullptr;
    int autoTimes = 0;  // rack-sort state: 0 sorts by colour next, 1 by number
    int swapsLeft = 0;  // not used
    FieldController* emptyField = nullptr;  // the rack field that receives a drawn tile
    ui::Canvas* popCanvas = nullptr;        // the win effects' layer
    ui::UIObject* activeConfetti = nullptr;
    std::vector<std::string> tempPlayerTiles, tempBoardTiles, tempBagTiles;  // as laid out
    std::string tempPlayerTilesSum, tempSwaps, tempLastMove;
    std::vector<int> availableFields;        // empty rack places found by an exchange
    std::vector<TileController*> swapReady;  // tiles leaving the rack in an exchange
    std::vector<TileController*> tilesToSwap;
    std::vector<ChatMessage> messages;
    bool insideGame = false, chatOpen = false, resetBoard = false;
    float timePassed = 0;  // seconds since the last real-time channel check
    bool swapMode = false;
    int tilesCountBeforeSwapPass = 0;
    CloudScriptData data;  // the arguments of the last script call built here

    static constexpr float kChannelCheckSeconds = 5;
    static constexpr const char* kRevealScript = "update/revealTiles";

    // The buttons and menus.
    void TakeTurn(bool isPlay);
    void MakeAPass(bool swapped);
    void DeleteGame();
    void DeleteMultipleGames();
    // Listeners.
    void onCheckTilesResponse(bool isOk);
    void OnTakeTurnResponse(std::string_view sender, const ResponseData& response);
    // The reply to the draw's reveal: the revealed bag strings, then the draw itself.
    void OnRevealTilesResponse(const ResponseData& response);

    // A turn, a reveal or a forfeit the service refused, or that reached nobody: the loading
    // indicator closes, a refusal gets its own popup and the match is read again, a call that
    // reached nobody gets the connection popup and the match as it was before the turn began.
    void OnTurnFailed(const ResponseData& response);
    // The match as it was when the player began the turn in progress (Play, a pass, an
    // exchange, a forfeit), put back when the turn cannot be sent.
    core::Game turnStart;
    // Asks the service for the tile a pass draws; the draw runs when it answers.
    void RequestPassTile();
    void doMakePass(bool swapped);
    void doTakeTurn();
    engine::Routine AttachTileToInventory(TileController* tileObj, int tPlace, bool fromPass);
    void GameError();
    void ActivateConfetti();
    void TestWinnerPop();
    // The exchange selection: the menu's entry (checks the board first), opening it, and
    // closing it without exchanging.
    void LetsSwap();
    void doLetsSwap();
    void RegretSwap();
    // The exchange panel's confirm: asks the service for one tile per chosen tile and one more,
    // then exchanges (`FinishSwap`) when it answers.
    void DoSwap();
    void FinishSwap();
    // Exchanges left to this player: 13 less those made and those chosen now.
    int SwapsLeft() const;
    // Redraws the exchange panel's counter.
    void RefreshSwapCounter() const;
    static constexpr int kMaxSwaps = 13;

    // Rank-point texts: "1.234" <-> 1234.
    static std::string FormatPoints(long long value);
    static long long ParsePoints(std::string_view text);
    // Redraws the main view's rank-point labels, when the main view has them.
    static void RedrawRankPoints();
    // Closes the pass/exchange menu when it is open (a turn action's closing).
    static void ClosePassSwapMenu();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    void Subscribe();
    void Unsubscribe();
    // The open match's record under the gateway's events (GameManagerRealTime.cpp): the match
    // as read and the real-time frames, subscribed for the whole life of the controller,
    // enabled or not, since the record follows every one of them.
    void SubscribeRealTime();
    void UnsubscribeRealTime();
    void OnOpenMatchStatus(const std::string& matchId, const RTTMatchStatus& status);
    void OnMatchFrame(const std::string& matchId, const RTTMatchStatus* status);
    // Frames may have been lost: the match the game view has laid out is read again, and what
    // changed meanwhile is offered as its frames would have offered it.
    void OnFramesLost();
    // The game view's answer to the opponent's move on the open match, now the player's to
    // move: the turn-taken popup (its "play" replays the move).
    void OfferTheMove();
    // The opponent forfeited the open match: one popup says so and offers a rematch, and the
    // view shows the match as over, its board to look at.
    void OfferTheForfeit();
    // The game's popup-button actions (GameManagerActions.cpp).
    static void RegisterPopupActions();
    void CreditWin();
    void SendErrorReport();
    static std::string OwnId();
    static std::string OwnName();

    ui::Event<bool>::ListenerId validatorToken_ = 0;
    ::Validator* subscribedValidator_ = nullptr;
    ResponseEvent::Token takeTurnToken_ = 0;
    ResponseEvent::Token revealToken_ = 0;
    bool subscribed_ = false;
    bool awaitingReveal_ = false;
    std::uint64_t openMatchToken_ = 0;
    std::uint64_t matchFrameToken_ = 0;
    std::uint64_t matchReadToken_ = 0;
    std::uint64_t framesLostToken_ = 0;
    ResponseEvent::Token reReadToken_ = 0;
};
