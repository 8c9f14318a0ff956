#pragma once
// The lobby's controller: sorts the player's games into my turn, their turn and finished,
// settles own games whose time ran out, shows the rank points and asks an anonymous player
// every third time to create an account.

#include "client/time/SingleInstance.h"
#include "core/GameSmall.h"
#include "platform/ui/Component.h"

#include <cstdint>
#include <functional>

#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Button;
class Image;
class Label;
class UIObject;
}  // namespace ui

class ResponseData;

// On the "MainView" object: its activation shows the player, subscribes to the initial-data
// and games-list events and rebuilds the list; its deactivation unsubscribes.
class MainViewController : public ui::Component, public SingleInstance<MainViewController> {
public:
    MainViewController();
    ~MainViewController() override;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    std::vector<GameSmall> orderedGames;
    std::vector<GameSmall> myTurn, theirTurn, finnished;
    std::vector<ui::Label*> points;  // one per rank-point period; not owned
    ui::UIObject* startNewIcon = nullptr;
    ui::UIObject* startNewPanel = nullptr;  // InfoPanelsManager.startNew
    ui::Label* userName = nullptr;
    ui::UIObject* profilePicture = nullptr;  // the picture; hidden until one is loaded
    ui::Label* userInitial = nullptr;        // the placeholder's letter under it
    ui::Image* userFlag = nullptr;
    ui::Label* leagueNumber = nullptr;
    ui::UIObject* leagueBadge = nullptr;
    ui::UIObject* invitesBadge = nullptr;
    ui::Label* invitesCount = nullptr;
    ui::UIObject* messagesBadge = nullptr;
    ui::UIObject* gameLoaderObject = nullptr;
    ui::UIObject* gameLoaderMiniObject = nullptr;
    // The achievement icons of the header (games won, consecutive wins, top 100, winner), each
    // dimmed until a tier is reached and then painted in the tier's colour; a tap on any opens
    // the achievements view.
    ui::Image* playedIcon = nullptr;
    ui::Image* consecutiveIcon = nullptr;
    ui::Image* rowIcon = nullptr;
    ui::Image* winsIcon = nullptr;
    // Redraws the list from `orderedGames` (set by the scene, which builds the items).
    std::function<void()> redrawList;
    bool fromBoardView = false;
    bool isInitialized = false;

    // Rebuilds the groups from DataManager's games list (settling own games whose time ran
    // out with no opponent points) and shows or hides the start-new panel.
    void OnDataSourceLoadMoreFinished();
    void RefreshList() { OnDataSourceLoadMoreFinished(); }
    void SetRankPoints();
    void RefreshInvites();
    void RefreshListDelay(float delay);
    // Every item's button non-interactive, interactive again 0.3 s later.
    void DeActivateGameButtons();
    std::vector<ui::Button*> itemButtons;  // the items on screen (kept by the scene)
    // The listener of the initial-data and games-list events; dataArray[2] is true only for
    // the initial data.
    void OnInitialDataResponse(const ResponseData& response);
    // Applies the received achievements: paints each group's icon in its highest tier and, after
    // a game (`fromBoardView`), congratulates a consecutive-wins or games-won tier just reached.
    void CheckAchievements();
    // Applies last week's, month's and year's places: a first place or a place in the top 100
    // not yet awarded opens the popup and asks the service to record the award. What the
    // service already lists as awarded counts, so each award is congratulated once.
    void CheckLeaderboardAchievements();
    // The icon of a group and the tier it shows (0: dimmed).
    ui::Image* IconOf(int group) const;
    int iconTier[4] = {0, 0, 0, 0};

    // The anonymous prompt of one activation: true when the create-account popup was opened.
    bool AnonymousPrompt();
    // After the initial data or a games list: the start-new icon (fewer than 5 games), the
    // rank points and the rebuild.
    void OnGamesData();

    // "---" unchanged; otherwise the whole number (dots removed) grouped by "." in threes.
    // `negative` tells the caller to show it red.
    static std::string FormatRankPoint(std::string_view entry, bool* negative = nullptr);
    // Whole number of a text with "." separators; 0 for anything else.
    static long long ParsePoints(std::string_view entry);

private:
    void PaintIcon(int group, int tier);
    void OpenAchievementPop(const std::string& name);
    void Award(const std::string& name);

    std::uint64_t initialToken_ = 0, gamesToken_ = 0, matchFrameToken_ = 0, rankPointsToken_ = 0;
};
