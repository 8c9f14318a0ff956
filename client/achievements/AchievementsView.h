#pragma once
// Builds the achievements view ("AchievementsView") among the inactive views, with its
// AchievementsViewController.

namespace ui {
class UIObject;
}
class AchievementsViewController;

namespace achievements {

AchievementsViewController* BuildAchievementsView(ui::UIObject* inactiveViews);

}  // namespace achievements
