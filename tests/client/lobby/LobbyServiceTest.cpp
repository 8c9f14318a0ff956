// The lobby against the real service on loopback: a new player's header after signing up, and
// the screenshots of the lobby in English and German (run on request).

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/CloudScriptData.h"
#include "client/backend/DataManager.h"
#include "client/lobby/MainViewController.h"
#include "client/shell/MenusManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/ViewsManager.h"
#include "client/text/LanguageManager.h"
#include "client/text/TranslateText.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UIObject.h"
#include "tests/client/support/TestApp.h"
#include "tests/client/support/TestService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using apptest::TestApp;
using apptest::TestAppOptions;
using apptest::TestService;

::testing::AssertionResult SignUp(TestApp& app, const std::string& name) {
    if (auto r = app.WaitForView("WelcomeView"); !r) return r;
    if (auto r = app.Tap("WelcomeView/SignupButton"); !r) return r;
    if (auto r = app.WaitForView("SignupView"); !r) return r;
    app.Use();
    ui::UIObject* box = app.Find("SignupView/UserName");
    if (!box) return ::testing::AssertionFailure() << "no user-name field";
    box->GetComponentInChildren<ui::InputField>()->SetText(name);
    if (auto r = app.Tap("SignupView/CreateButton"); !r) return r;
    return app.WaitForView("MainView", 20);
}

// Both ask for a random match (the first waits, the second joins), both lists are asked for
// and the "looking for an opponent" popup is closed.
void StartRandomMatch(TestApp& ann, TestApp& bob) {
    for (TestApp* app : {&ann, &bob}) {
        EXPECT_TRUE(app->Tap("MainView/ActionMenuButton"));
        EXPECT_TRUE(app->WaitForObject("MainView/RandomGame"));
        app->Advance(0.6);  // the items take taps after 0.5 s
        EXPECT_TRUE(app->Tap("MainView/RandomGame"));
        app->Advance(1);
    }
    for (TestApp* app : {&ann, &bob}) {
        app->Use();
        DataManager::instance->GetPlayerGames("screenshot");
        app->Advance(1);
    }
    EXPECT_TRUE(ann.WaitForObject("MainView/Content/Rows/GameMenuComponent"));
    for (TestApp* app : {&ann, &bob}) {
        if (app->IsShown("Buttons1/Success")) {
            EXPECT_TRUE(app->Tap("Buttons1/Success"));  // "ok" on "looking for an opponent"
        }
        app->Advance(1);
    }
}

TEST(LobbyServiceTest, ARandomMatchIsListedOnTheJoinersTurnForBoth) {
    TestService service;
    TestApp ann(service, TestAppOptions::Profile("ann"));
    TestApp bob(service, TestAppOptions::Profile("bob"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    ASSERT_TRUE(SignUp(bob, "Bob"));
    StartRandomMatch(ann, bob);
    ASSERT_TRUE(bob.WaitForObject("MainView/Content/Rows/GameMenuComponent"));
    EXPECT_EQ(ann.Text("MainView/Content/Rows/GameMenuComponent/PlayerName"), "Bob");
    EXPECT_EQ(bob.Text("MainView/Content/Rows/GameMenuComponent/PlayerName"), "Ann");
    // Exactly one of the two has the first move: one green row, one yellow.
    int green = 0;
    for (TestApp* app : {&ann, &bob}) {
        app->Use();
        green += MainViewController::instance->myTurn.size();
        EXPECT_EQ(MainViewController::instance->orderedGames.size(), 1u);
    }
    EXPECT_EQ(green, 1);
}

// The project's smoke test of the whole game: two players sign up, both ask for a random match
// from the action menu, the one to move opens it from the lobby and forfeits, and both lobbies
// list the match as finished; the loser's rank points drop by 50 in every period.
TEST(LobbyServiceTest, SmokeTwoPlayersMatchUpAndOneForfeits) {
    TestService service;
    TestApp ann(service, TestAppOptions::Profile("ann"));
    TestApp bob(service, TestAppOptions::Profile("bob"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    ASSERT_TRUE(SignUp(bob, "Bob"));
    // A second start resumes both and brings the initial data with the rank points.
    for (TestApp* app : {&ann, &bob}) {
        app->Restart();
        ASSERT_TRUE((*app).WaitForView("MainView", 20));
    }
    StartRandomMatch(ann, bob);
    ASSERT_TRUE(bob.WaitForObject("MainView/Content/Rows/GameMenuComponent"));
    ann.Use();
    TestApp& mover = MainViewController::instance->myTurn.empty() ? bob : ann;
    TestApp& other = &mover == &ann ? bob : ann;

    ASSERT_TRUE(mover.Tap("MainView/Content/Rows/GameMenuComponent"));
    mover.Use();
    ASSERT_TRUE(mover.WaitForView("BoardView")) << "the dimmer is " << (mover.IsShown("MainView/MainDimmer") ? "up" : "down");
    mover.Advance(3);  // laid out
    mover.Use();
    MenusManager::instance->DeleteGame();  // the game menu's forfeit entry
    ASSERT_TRUE(mover.WaitForObject("Buttons2/Success"));
    mover.Advance(0.5);
    ASSERT_TRUE(mover.Tap("Buttons2/Success"));  // "yes_forfeit"
    ASSERT_TRUE(mover.WaitForText("Buttons1/Success", LanguageManager::TEXT["ok"]));
    mover.Advance(0.5);
    ASSERT_TRUE(mover.Tap("Buttons1/Success"));  // "ok" leaves the game view
    ASSERT_TRUE(mover.WaitForView("MainView"));
    for (const char* period : {"day", "week", "month", "year"})
        EXPECT_EQ(mover.Text(std::string("MainView/PlayerHeader/Points_") + period + "/Value"), "-50") << period;

    for (TestApp* app : {&mover, &other}) {
        app->Use();
        DataManager::instance->GetPlayerGames("smoke");
        EXPECT_TRUE(app->WaitUntil(
            [&] {
                app->Use();
                return MainViewController::instance->finnished.size() == 1;
            },
            "the match among the finished"));
    }
}

TEST(LobbyServiceTest, ANewPlayerSeesTheirNameNoPointsAndTheStartNewHint) {
    TestService service;
    TestApp ann(service, TestAppOptions::Profile("ann"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    EXPECT_TRUE(ann.WaitForText("MainView/PlayerHeader/UserName", "Ann"));
    for (const char* period : {"day", "week", "month", "year"})
        EXPECT_EQ(ann.Text(std::string("MainView/PlayerHeader/Points_") + period + "/Value"), "---") << period;
    EXPECT_TRUE(ann.IsShown("MainView/Content/StartNew"));
    EXPECT_FALSE(ann.IsShown("MainView/Content/Rows/GameMenuComponent"));
}

//   QUIBBIX_SCREENSHOT_DIR=docs/screenshots build/tests/client/lobby/lobby_tests
//       --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'
TEST(LobbyServiceTest, DISABLED_Screenshots) {
    const char* dir = std::getenv("QUIBBIX_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "QUIBBIX_SCREENSHOT_DIR not set";
    TestService service;
    TestApp ann(service, TestAppOptions::Profile("ann"));
    TestApp bob(service, TestAppOptions::Profile("bob"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    ASSERT_TRUE(SignUp(bob, "Bob"));
    StartRandomMatch(ann, bob);
    for (const std::string lang : {"en", "de"}) {
        ann.Use();
        LanguageManager::instance->ChangeLanguage(lang);
        for (auto* t : ann.Find("MainView")->GetComponentsInChildren<TranslateText>(true)) t->CheckLanguage();
        ann.Advance(1);
        EXPECT_TRUE(ann.Screenshot(std::string(dir) + "/lobby-" + lang + ".png", 450.0 / 640.0));
    }
}

}  // namespace
