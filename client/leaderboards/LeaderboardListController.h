#pragma once
// The leaderboards view ("LeaderboardView"): four period tabs (year, month, week, day), the top
// 100 or the players around the player, and the player's own row fixed below the list.
//
// Each activation fetches the current board ("read/getLeaderboard"); a new period fetches, the
// same period only redraws, and switching between top 100 and around-me reuses the last reply.
// A reply for a board the player has already left is dropped; a failed fetch closes the list's
// indicator and shows the connection popup. Half a second after a rebuild the list moves to the
// player's row (around-me) or to the top.

#include "client/time/SingleInstance.h"
#include "client/backend/LeaderboardData.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Color.h"
#include "platform/ui/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ui {
class Label;
class RecyclingListView;
class UIObject;
}  // namespace ui

class LeaderboardComponent;
class LeaderboardListSpinner;
class ResponseData;

class LeaderboardListController : public ui::Component, public SingleInstance<LeaderboardListController> {
public:
    LeaderboardListController();
    ~LeaderboardListController() override;

    std::vector<LeaderboardData> top100, personal;
    std::vector<LeaderboardData> allPlayers;  // the list on screen: one of the two
    std::string currBoard;                    // empty until the first opening, then kept
    bool isPersonal = false;
    bool isInitial = false;
    // Tabs 0 to 3 (year, month, week, day), then 4 (top 100) and 5 (around me). Each is a button
    // object with an Image (the fill) and a Label below it.
    std::vector<ui::UIObject*> buttons;
    ui::Color buttonDimmed, buttonActive, smallButtonActive, textDimmed, textActive;
    LeaderboardComponent* playerComponent = nullptr;
    LeaderboardListSpinner* leaderboardListSpinner = nullptr;
    ui::RecyclingListView* list = nullptr;
    ui::UIObject* emptyNote = nullptr;  // shown over an empty list
    float jumpDelay = 0.5f;

    // The four boards by tab index; any other id selects tab 0.
    static const char* const kBoards[4];
    static int TabOf(const std::string& board);

    void GetLeaderboard(const std::string& whatBoard);
    void BoardType(bool isPersonalReturn);
    void OnLeaderboardResponse(const ResponseData& response);
    // The row the jump moves to: in around-me mode the last row of the player, else row 0.
    int JumpIndex() const;
    // Gives the list the count of the shown list, redraws the rows and starts the jump.
    void Rebuild();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ColourButtons(const std::string& whatBoard);
    void FillPlayerRow(std::int32_t score, std::int32_t rank);
    void ShowConnectionPopup();
    std::string UserId() const;

    std::uint64_t token_ = 0;
    engine::RoutineHandle jump_;
};
