/*
 * Drives the shell's menus, a swipeable panel and the keyboard shortcuts on the shared shell
 * fixture, and checks what ends up active, shown or focused. Menu calls go straight to
 * MenusManager, while swipes and keys enter through the scene's touch input and ui::Keyboard, as a
 * player's would. Many effects come after a wait or an animation, so tests run the clock between
 * an action and its check, and some also check just before the wait is over. Managers such as
 * GameManager are created inside the tests that need them and must stay alive while the action
 * runs.
 */
#include "../support/ShellFixture.h"

#include "client/account/LoginView.h"
#include "client/account/SignupView.h"
#include "client/shell/KeyboardNavigation.h"
#include "client/shell/MenusManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/SwipePanelController.h"
#include "client/shell/Tweens.h"
#include "client/shell/ViewsManager.h"
#include "client/game/GameManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UIObject.h"

#include <gtest/gtest.h>

namespace {

class MenusTest : public ShellFixture {
protected:
    MenusTest() { Run(0.1); }
    MenusManager& menus() { return *screens.menus; }
};

TEST_F(MenusTest, TheSideMenuOpensOverTheDimmerWithTheVersionAndCloses) {
    // The version has to be set before the menu opens, since the text is checked right after
    // opening.
    app.friendlyAppVersion = "2.4.1";
    menus().OpenMenu(screens.sideMenu);
    Run(0.5);
    EXPECT_EQ(menus().activeMenu, screens.sideMenu);
    EXPECT_EQ(menus().versionsText->text, "Quibbix v. 2.4.1");
    EXPECT_TRUE(menus().mainDimmer->activeSelf());
    EXPECT_FLOAT_EQ(screens.sideMenu->rect.anchoredPosition.x, 0);
    menus().CloseMenu();
    Run(0.5);
    EXPECT_EQ(menus().activeMenu, nullptr);
    EXPECT_FALSE(menus().mainDimmer->activeSelf());
    EXPECT_FALSE(screens.sideMenu->activeSelf());
}

TEST_F(MenusTest, AListMenuAppearsAfterItsWaitAndShrinksAwayOnClose) {
    ui::UIObject* list = screens.sideMenu->parent()->AddChild("ListMenu");
    list->AddComponent<Tweens>();
    // The list starts hidden, so the check at 0.3 s proves that the menu is still waiting; by 0.8
    // s it must be open at full size.
    list->SetActive(false);
    menus().OpenListMenu(list);
    Run(0.3);
    EXPECT_FALSE(list->activeSelf());
    Run(0.5);
    EXPECT_TRUE(list->activeSelf());
    EXPECT_EQ(menus().activeMenu, list);
    EXPECT_FLOAT_EQ(list->rect.localScale.x, 1);
    menus().CloseListMenu();
    Run(0.5);
    EXPECT_FALSE(list->activeSelf());
    // The closed list keeps the smaller scale, while an open one stands at 1.
    EXPECT_FLOAT_EQ(list->rect.localScale.x, 0.8f);
    EXPECT_FALSE(menus().mainDimmer->activeSelf());
}

TEST_F(MenusTest, DeleteGameForfeitsOnlyOnThePlayersOwnTurn) {
    // DeleteGame takes no argument: the turn set on this object is what decides which popup opens.
    GameManager games;
    data.thisUser = PlayerData{};
    data.thisUser->userId = "me";
    struct Case {
        const char* whosTurn;
        const char* popup;
        std::size_t buttons;
    };
    // On the player's own turn the popup offers a choice of two buttons; on the opponent's turn
    // there is a single button on a refusal.
    for (const Case& c : {Case{"me", "ForfeitGame", 2}, Case{"them", "NotAllowedDeleteGame", 1}}) {
        games.thisGame.whosTurn = c.whosTurn;
        menus().DeleteGame();
        Run(0.4);
        EXPECT_EQ(ShownPop(), nullptr) << "it waits half a second";
        Run(0.3);
        ASSERT_TRUE(PopShown(c.popup)) << c.whosTurn;
        EXPECT_EQ(ShownPop()->buttons.size(), c.buttons);
        screens.popups->ClosePop();
        // The closed popup needs time to go, because the next case first checks that no popup is
        // shown.
        Run(1.0);
    }
}

TEST_F(MenusTest, AddFriendAsksForTheOpponentOfTheOpenGame) {
    GameManager games;
    games.thisGame.oppId = "opp-7";
    menus().AddFriend();
    Run(0.1);
    EXPECT_EQ(ScriptArgs("create/addFriend"), R"({"friendId":"opp-7"})");
}

class SwipePanelTest : public ShellFixture {
protected:
    SwipePanelTest() {
        panel = scene.root()->AddChild("Panel");
        panel->rect.sizeDelta = {640, 400};
        panel->AddComponent<ui::Image>();
        tween = panel->AddComponent<Tweens>();
        tween->move = true;
        // The start is the closed position, 800 below, and the end is the open one. A dismissed
        // panel must come to rest at the start and a kept one at the end.
        tween->moveStart = {0, -800};
        tween->moveEnd = {0, 0};
        swipe = panel->AddComponent<SwipePanelController>();
        swipe->swipeDirection = SwipePanelController::SwipeDirection::Down;
        Run(0.5);  // the positions are taken 0.3 s after activation
        panel->rect.anchoredPosition = {0, 0};
    }

    // Presses at the panel's horizontal centre so that the touch lands on it, then moves in four
    // equal steps with a frame after each: from 500 to 400 the drags are at 475, 450, 425 and 400.
    // The final second lets the panel snap back or leave.
    void Swipe(float fromY, float toY) {
        const float x = panel->WorldRect().Center().x;
        scene.input().Press({x, fromY});
        engine.StepFrame();
        for (int i = 1; i <= 4; ++i) {
            scene.input().Drag({x, fromY + (toY - fromY) * i / 4});
            engine.StepFrame();
        }
        scene.input().Release({x, toY});
        Run(1.0);
    }

    ui::UIObject* panel = nullptr;
    Tweens* tween = nullptr;
    SwipePanelController* swipe = nullptr;
};

TEST_F(SwipePanelTest, ShortOrWrongWaySwipesSnapBackAndLongOnesDismiss) {
    struct Case {
        float fraction;  // of the screen height, positive = down
        bool dismissed;
    };
    // On a screen 1136 high these are about 57 down, 227 up and 136 down. The upward swipe is the
    // longest and still snaps back, so direction counts as well as distance; the distance needed
    // lies between 57 and 136.
    for (const Case& c : {Case{0.05f, false}, Case{-0.2f, false}, Case{0.12f, true}}) {
        panel->SetActive(true);
        panel->rect.anchoredPosition = {0, 0};
        // The panel is put in place by hand, so its tween has to be told that it is open.
        tween->objectState = Tweens::AniState::OPEN;
        const float y = panel->WorldRect().Center().y;
        // World y grows upwards, so a downward swipe subtracts.
        Swipe(y, y - c.fraction * 1136);
        if (c.dismissed) {
            EXPECT_FALSE(panel->activeSelf()) << c.fraction;
            EXPECT_FLOAT_EQ(panel->rect.anchoredPosition.y, -800) << c.fraction;
        } else {
            EXPECT_TRUE(panel->activeSelf()) << c.fraction;
            EXPECT_FLOAT_EQ(panel->rect.anchoredPosition.y, 0) << c.fraction;
        }
    }
}

class KeysTest : public ShellFixture {
protected:
    KeysTest() { Run(0.1); }
    // No test calls this object; it only has to exist while keys are sent through ui::Keyboard.
    KeyboardNavigation keys;
};

TEST_F(KeysTest, TabAndShiftTabWalkTheFieldsOfTheActiveViewAndWrap) {
    screens.views->OpenInitialView(false);
    screens.views->OpenView("LoginView");
    Run(1.0);
    ui::InputField* name = screens.login->username;
    ui::InputField* password = screens.login->password;
    // With nothing focused, the first Tab takes the first field. The view has two fields, so the
    // third Tab wraps back to the name, and Shift+Tab from there wraps to the password.
    EXPECT_TRUE(ui::Keyboard::KeyDown(ui::Key::Tab));
    EXPECT_EQ(ui::Keyboard::Focused(), name);
    ui::Keyboard::KeyDown(ui::Key::Tab);
    EXPECT_EQ(ui::Keyboard::Focused(), password);
    ui::Keyboard::KeyDown(ui::Key::Tab);
    EXPECT_EQ(ui::Keyboard::Focused(), name);
    ui::Keyboard::KeyDown(ui::Key::Tab, {.shift = true});
    EXPECT_EQ(ui::Keyboard::Focused(), password);
}

TEST_F(KeysTest, EnterSubmitsTheSignUpAndTypedTextGoesToTheField) {
    screens.views->OpenInitialView(false);
    screens.views->OpenView("SignupView");
    Run(1.0);
    // Typed text goes to the focused field, so a field has to be focused before the name is typed.
    ui::Keyboard::KeyDown(ui::Key::Tab);
    ui::Keyboard::Text("Ann");
    ui::Keyboard::KeyDown(ui::Key::Enter);
    Run(0.5);
    EXPECT_EQ(fake->CallsOf("AuthenticateAnonymous").size(), 1u);
}

TEST_F(KeysTest, EscapeClosesTheTopPopupFirstThenGoesBack) {
    screens.views->OpenInitialView(false);
    screens.views->OpenView("LoginView");
    Run(1.0);
    PopupData pop;
    pop.id = "Info";
    pop.buttons = {"OK"};
    screens.popups->OpenPop(pop);
    Run(0.5);
    ui::Keyboard::KeyDown(ui::Key::Tab);  // the popup has no field: nothing to focus
    EXPECT_EQ(ui::Keyboard::Focused(), nullptr);
    EXPECT_TRUE(ui::Keyboard::KeyDown(ui::Key::Escape));
    // Checked without running the clock: the popup stops being current at once, even if it is
    // still animating away.
    EXPECT_EQ(ShownPop(), nullptr);
    EXPECT_EQ(screens.views->activeView->name(), "LoginView");
    Run(1.0);
    // With the popup gone, Tab reaches the log-in fields again, which gives the next Escape an
    // edit to end. Only the Escape after that leaves the view.
    ui::Keyboard::KeyDown(ui::Key::Tab);
    ui::Keyboard::KeyDown(ui::Key::Escape);  // ends the edit only
    EXPECT_EQ(ui::Keyboard::Focused(), nullptr);
    EXPECT_EQ(screens.views->activeView->name(), "LoginView");
    ui::Keyboard::KeyDown(ui::Key::Escape);
    Run(1.0);
    EXPECT_EQ(screens.views->activeView, screens.views->welcomeView);
    EXPECT_FALSE(ui::Keyboard::KeyDown(ui::Key::Escape)) << "the root view has no way back";
}

TEST_F(KeysTest, EscapeNeverLeavesTheMainViewForTheSignInThatLedThere) {
    screens.views->OpenInitialView(false);
    screens.views->OpenView("LoginView");
    Run(1.0);
    screens.views->OpenInitialView(true);  // signed in: the main view slides in over the log-in
    Run(1.0);
    ASSERT_EQ(screens.views->activeView, screens.views->mainView);
    // False means the key was not used. The log-in view was open before this one, yet Escape must
    // not return to it.
    EXPECT_FALSE(ui::Keyboard::KeyDown(ui::Key::Escape));
    // Running on catches a change of view that would start late, after KeyDown has returned.
    Run(1.0);
    EXPECT_EQ(screens.views->activeView, screens.views->mainView);
}

}  // namespace
