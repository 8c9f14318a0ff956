#pragma once
// The game view's controller: builds the board and rack grids when the view opens, loads the
// open match, lays its tiles out with a staggered fade-in, replays the opponent's last move,
// unlocks the board with the buttons and headline of the situation, and ends a won, lost or
// timed-out match. The view object carries it; its becoming active opens a match, its becoming
// inactive leaves it. One class in several files by concern (client/game/README.md).

#include "client/time/SingleInstance.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "client/backend/ResponseEvent.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Color.h"
#include "platform/ui/Component.h"

namespace ui {
class Button;
class Label;
class UIObject;
}  // namespace ui

class FieldController;
class TileController;
class WaitingButton;

class BoardViewController : public ui::Component, public SingleInstance<BoardViewController> {
public:
    BoardViewController();
    ~BoardViewController() override;

    bool addAchivement = false;
    std::vector<std::string> achievementsToTest;
    bool oldBoard = false;
    std::string challengeId;  // the match last laid out; "" when none
    std::string whosTurn;     // whose turn the view last showed; "" when none
    std::vector<ui::Color> tileColors;
    float boardGridSize = 0;
    float invGridSize = 0;
    bool playButtonActive = false;
    std::string playState;  // "", "play" or "wait"
    ui::Label* headline = nullptr;
    float tweenDelay = 0.025f;
    float tweenDelay2 = 0.025f;
    ui::UIObject* boardGridHolder = nullptr;
    ui::UIObject* inventoryGridHolder = nullptr;
    ui::UIObject* inventoryContainer = nullptr;
    ui::UIObject* oppPanel = nullptr;
    ui::UIObject* swappCanvas = nullptr;
    ui::UIObject* allBoard = nullptr;
    ui::UIObject* swapInfoPanel = nullptr;
    std::string fieldTemplate = "Field";  // registered templates
    std::string tileTemplate = "Tile";
    WaitingButton* waitingButton = nullptr;
    ui::Button* playButton = nullptr;
    ui::Button* passButton = nullptr;
    ui::Button* homeButton = nullptr;
    ui::Button* chatButton = nullptr;
    ui::Button* clearButton = nullptr;
    ui::Button* menuButton = nullptr;
    ui::Button* autoSortButton = nullptr;
    ui::UIObject* swapDimmer = nullptr;
    ui::UIObject* leagueBadge = nullptr;
    ui::Label* swapsCounter = nullptr;
    bool returnGame = false;
    ui::UIObject* chatBadge = nullptr;
    ui::Label* chatBadgeNumber = nullptr;
    // Set by the screen: the opponent's name label and the window-title hook.
    ui::Label* oppNameLabel = nullptr;
    // Called with the name of each replay step as it starts ("SetOldBoardTiles",
    // "AnimateBoardTiles", "AnimateNewBoardTiles", "attach <field>", "UnlockTiles"); a trace
    // for the admin log and for tests of the timings.
    std::function<void(const std::string&)> stepHook;

    static constexpr float kTileStep = 0.025f;
    static constexpr float kMoveStep = 0.25f;
    static constexpr float kNewTileStep = 0.2f;
    static constexpr float kFlight = 0.4f;

    // Loading and laying out.
    void CreateBoardGrid();
    void CreateInventoryGrid();
    void GetFullGame();
    void OnGameDataResponse(std::string_view sender, const ResponseData& response);
    void InstantiateGame();
    void PlaceTile(const std::string& thisTile, bool isInventory);
    void SetOldBoardTiles();
    void SetAllBoardTiles();
    void GetMessages();
    void OnChatMessagesResponse(std::string_view sender, const ResponseData& response);
    void EnableButtons(bool enable);
    void MenuState(int state);
    void CheckIfPlayState();
    void ShowSwapInfo(bool show);
    // Takes every tile off and lays the open match out again from `thisGame` (the take-back
    // button), or from the service's answer (ReloadMatch, after a refused turn).
    void ResetBoard();
    void ReloadMatch();
    void TestConfetti();
    // The replay and the end of a game.
    void AnimateBoardTiles();
    void AnimateNewBoardTiles();
    void LetsMoveTile(TileController* tileObj, int tPlace, float tDelay, bool shouldGlow, bool isInventory);
    engine::Routine AttachTileToBoard(TileController* tileObj, int tPlace, float tDelay, bool shouldGlow);
    engine::Routine UnlockTiles(float delay);
    engine::Routine LetsValidateBoardOnStart();
    void GameReturn();
    void TestGameReturn();
    void OnGetPlayerGamesaResponse(std::string_view sender, const ResponseData& response);

    // A refused lay: the tiles of every line that breaks a rule are marked and the band under the
    // headline names the first rule broken; gone when a tile is lifted or the turn goes on.
    void ShowLayFaults();
    void ClearLayFaults();
    ui::Label* layHint = nullptr;
    // A forfeited match: nothing more to lay or send, the headline says who forfeited.
    void LockForfeited(bool iForfeited);
    // Screen helpers shared with the turn controller.
    void SetHeadline(const std::string& text);
    void ShowButton(ui::Button* button);
    void HideButton(ui::Button* button);
    // Gives a tile object its face: the number in the colour's ink, the colour's shape mark, or
    // the joker face.
    static void PaintTile(TileController* tile, int colour, int number);
    // The window title for the open match ("" when none is open).
    std::string WindowTitle() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    TileController* MakeTile(ui::UIObject* parent, int colour, int number, int id, int place);
    void CloseLostMatch();
    void ClearLaidOut();
    void EndExchange();
    void ShowOpponent();
    void ShowButtonTexts();
    std::string OpenHeadline() const;
    static std::string OwnId();
    void AdminLog(const std::string& line);

    int rows = 15, columns = 15;
    int irows = 2, icolumns = 10;
    std::string sysReport;
    bool letsRefresh = false;
    ResponseEvent::Token gameDataToken_ = 0, gamesToken_ = 0, chatToken_ = 0;
};

// The content of the turn-taken popup: its animation, its message and its "play" button.
class TurnTakenPopComponent : public ui::Component {
public:
    ui::UIObject* data = nullptr;  // the popup object holding its record
    ui::Label* contentTxt = nullptr;
    class Tweens* popTween = nullptr;
    std::vector<ui::UIObject*> fitters;
    std::string content;  // the popup's content, set when it opens

    void LetsPlay();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Layout();
};
