/*
 * Checks how the views manager moves between full-screen views: the first view after the splash,
 * opening forward, going back, and the history behind it all. A test picks the root with
 * OpenInitialView, navigates with OpenView or BackView, lets time run and then compares the active
 * view, the history names, the positions and the parent grids. Forward opening switches the active
 * view only after a wait of 0.2 s, so several tests look both before and after that moment.
 */
#include "../support/ShellFixture.h"

#include "client/shell/ViewsManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIObject.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

class ViewsManagerTest : public ShellFixture {
protected:
    // The two views are added before the first run because the manager collects its views when it
    // starts.
    ViewsManagerTest() {
        leaderboard = AddView("LeaderboardView");
        settings = AddView("SettingsView");
        Run(0.1);  // the manager starts: every view waits inactive, the splash shows
    }

    ViewsManager& views() { return *screens.views; }

    // Main, then each named view opened forward and settled.
    void OpenForward(const Names& names) {
        views().OpenInitialView(true);
        for (const auto& name : names) {
            views().OpenView(name);
            // Without this pause the next OpenView would come before the active view has changed,
            // since that takes 0.2 s.
            Run(1.0);
        }
    }

    ui::UIObject* leaderboard = nullptr;
    ui::UIObject* settings = nullptr;
};

TEST_F(ViewsManagerTest, StartKeepsEveryViewInactiveBehindTheSplash) {
    EXPECT_TRUE(views().splashView->activeSelf());
    EXPECT_EQ(views().pageViewsGrid, views().mobile);
    EXPECT_EQ(views().allViews.size(), 7u);
    for (auto* view : views().allViews) EXPECT_FALSE(view->activeSelf()) << view->name();
}

TEST_F(ViewsManagerTest, InitialViewWithoutUserIsWelcomeAndTheSplashFades) {
    views().OpenInitialView(false);
    // Checked before time moves: the first view is in place at once, and only the splash needs
    // time to fade.
    EXPECT_EQ(views().activeView, views().welcomeView);
    EXPECT_EQ(views().HistoryNames(), Names{"WelcomeView"});
    EXPECT_EQ(views().welcomeView->parent(), views().pageViewsGrid);
    EXPECT_TRUE(views().welcomeView->activeInHierarchy());
    Run(1.0);
    EXPECT_FALSE(views().splashView->activeSelf());
}

TEST_F(ViewsManagerTest, InitialViewWithUserAfterOnlyTheWelcomeViewShowsMainWithoutSlide) {
    views().OpenInitialView(false);
    // The history holds a single entry, WelcomeView, so MainView appears directly at x = 0 without
    // any time passing. WelcomeView stays below it in the history.
    views().OpenInitialView(true);
    EXPECT_EQ(views().activeView, views().mainView);
    EXPECT_EQ(views().HistoryNames(), (Names{"WelcomeView", "MainView"}));
    EXPECT_FLOAT_EQ(views().mainView->rect.anchoredPosition.x, 0);
}

TEST_F(ViewsManagerTest, InitialViewWithUserAfterTwoViewsSlidesMainIn) {
    views().OpenInitialView(false);
    views().OpenView("SignupView");
    Run(1.0);
    // Now the history holds two entries, WelcomeView and SignupView, which is what makes MainView
    // slide in.
    views().OpenInitialView(true);
    Run(0.1);
    EXPECT_EQ(views().activeView->name(), "SignupView");  // the slide waits 0.2 s
    // MainView is still parked at the right, outside the visible area, until its wait is over.
    EXPECT_GT(views().mainView->rect.anchoredPosition.x, 600);
    Run(1.0);
    EXPECT_EQ(views().activeView, views().mainView);
    EXPECT_FLOAT_EQ(views().mainView->rect.anchoredPosition.x, 0);
    EXPECT_EQ(views().HistoryNames(), (Names{"WelcomeView", "SignupView", "MainView"}));
}

TEST_F(ViewsManagerTest, OpenViewSlidesTheNewViewInAndTheOldOneOutByAQuarter) {
    views().OpenInitialView(true);
    views().OpenView("LeaderboardView");
    Run(0.1);
    EXPECT_TRUE(leaderboard->activeSelf());
    // During the wait the new view is already active as an object and placed one width to the
    // right, while MainView still counts as the active view.
    EXPECT_FLOAT_EQ(leaderboard->rect.anchoredPosition.x, ViewsManager::W);
    EXPECT_EQ(views().activeView, views().mainView);
    // 0.1 + 0.2 = 0.3 s, past the wait, so the active view has switched although the slide may
    // still be running.
    Run(0.2);
    EXPECT_EQ(views().activeView, leaderboard);
    Run(0.5);
    EXPECT_FLOAT_EQ(leaderboard->rect.anchoredPosition.x, 0);
    EXPECT_FLOAT_EQ(views().mainView->rect.anchoredPosition.x, -ViewsManager::W / 4);
    // The covered view is switched off after its slide but keeps its place in the history, ready
    // for BackView.
    EXPECT_FALSE(views().mainView->activeSelf());
    EXPECT_EQ(views().HistoryNames(), (Names{"MainView", "LeaderboardView"}));
}

TEST_F(ViewsManagerTest, OpeningTheActiveViewDoesNothing) {
    OpenForward({"LeaderboardView"});
    views().OpenView("LeaderboardView");
    Run(1.0);
    EXPECT_EQ(views().activeView, leaderboard);
    // A second entry for the same view would make BackView lead from the view to itself.
    EXPECT_EQ(views().HistoryNames(), (Names{"MainView", "LeaderboardView"}));
}

TEST_F(ViewsManagerTest, BackViewSlidesOutRightAndRetiresTheView) {
    OpenForward({"LeaderboardView"});
    views().BackView();
    // Going back switches the active view at once, without the wait that OpenView has; only the
    // slide takes time.
    EXPECT_EQ(views().activeView, views().mainView);
    EXPECT_TRUE(views().mainView->activeSelf());
    Run(1.0);
    EXPECT_FLOAT_EQ(views().mainView->rect.anchoredPosition.x, 0);
    // A view that is left by going back returns to the inactive grid, unlike one that is merely
    // covered by a new view.
    EXPECT_EQ(leaderboard->parent(), views().inactiveViewsGrid);
    EXPECT_FALSE(leaderboard->activeSelf());
    EXPECT_EQ(views().HistoryNames(), Names{"MainView"});
}

TEST_F(ViewsManagerTest, BackViewAtTheRootChangesNothing) {
    views().OpenInitialView(true);
    // MainView is the only history entry, so there is no earlier view to return to.
    views().BackView();
    Run(1.0);
    EXPECT_EQ(views().activeView, views().mainView);
    EXPECT_EQ(views().HistoryNames(), Names{"MainView"});
}

TEST_F(ViewsManagerTest, OpeningAViewInTheHistoryRetiresThoseBetweenAtOnceThenGoesBack) {
    OpenForward({"LeaderboardView", "SettingsView"});
    ASSERT_EQ(views().HistoryNames(), (Names{"MainView", "LeaderboardView", "SettingsView"}));
    views().OpenView("MainView");
    // Short enough to catch the state in between: LeaderboardView, between target and active view,
    // is already retired, while SettingsView stays active until the move back begins.
    Run(0.05);
    EXPECT_EQ(views().HistoryNames(), (Names{"MainView", "SettingsView"}));
    EXPECT_EQ(leaderboard->parent(), views().inactiveViewsGrid);
    EXPECT_EQ(views().activeView, settings);
    Run(1.0);
    EXPECT_EQ(views().activeView, views().mainView);
    EXPECT_EQ(views().HistoryNames(), Names{"MainView"});
    EXPECT_FALSE(settings->activeSelf());
}

TEST_F(ViewsManagerTest, GetBackToRequestedViewWaitsItsDelay) {
    OpenForward({"LeaderboardView", "SettingsView"});
    views().GetBackToRequestedView("LeaderboardView", 1.0f);
    // 0.9 s is just short of the requested 1.0 s; the next second covers the remainder and the
    // slide.
    Run(0.9);
    EXPECT_EQ(views().activeView, settings);
    Run(1.0);
    EXPECT_EQ(views().activeView, leaderboard);
    EXPECT_EQ(views().HistoryNames(), (Names{"MainView", "LeaderboardView"}));
}

TEST_F(ViewsManagerTest, AnUnknownViewNameChangesNothing) {
    views().OpenInitialView(true);
    views().OpenView("NoSuchView");
    // Runs past the usual wait, so that a delayed change would show up too.
    Run(1.0);
    EXPECT_EQ(views().activeView, views().mainView);
    EXPECT_EQ(views().HistoryNames(), Names{"MainView"});
}

TEST_F(ViewsManagerTest, TapsOnTaggedButtonsWithinAQuarterSecondOfDeactivationDoNothing) {
    views().OpenInitialView(false);
    Run(1.0);
    int clicks = 0;
    ui::UIObject* signup = views().welcomeView->FindChild("SignupButton");
    // The block applies to buttons with this tag, so the test stops here if the button does not
    // carry it.
    ASSERT_EQ(signup->tag(), "ClickButton");
    signup->GetComponent<ui::Button>()->onClick.AddListener([&] { ++clicks; });
    views().DeActivateAllButtons();
    Tap(signup);
    EXPECT_EQ(clicks, 0);
    // Past the quarter second, so the same tap now reaches the listener and is counted once.
    Run(0.3);
    Tap(signup);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
