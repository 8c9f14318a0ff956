#pragma once
// Builds the leaderboards view ("LeaderboardView") among the inactive views, with its
// LeaderboardListController, and registers the row template "LeaderboardComponent".

namespace ui {
class UIObject;
}
class LeaderboardListController;

namespace leaderboards {

LeaderboardListController* BuildLeaderboardView(ui::UIObject* inactiveViews);
void RegisterRowTemplate();

}  // namespace leaderboards
