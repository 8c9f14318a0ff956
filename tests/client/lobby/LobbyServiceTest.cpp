// The lobby against the real service on loopback: a random match listed for both, the smoke test
// of the whole game, a new player's header after signing up, and the screenshots of the lobby
// in English and German (run on request).

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/CloudScriptData.h"
#include "client/backend/DataManager.h"
#include "client/game/GameManager.h"
#include "client/lobby/MainViewController.h"
#include "client/shell/MenusManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/ViewsManager.h"
#include "client/text/LanguageManager.h"
#include "client/text/TextTemplates.h"
#include "client/text/TranslateText.h"
#include "platform/ui/UIObject.h"
#include "tests/client/game/ServiceMatch.h"
#include "tests/client/support/TestApp.h"
#include "tests/client/support/TestService.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using apptest::TestApp;
using apptest::TestAppOptions;
using apptest::TestService;

// The seeded deal of the smoke test, and its bound: the player to move at the last turn
// forfeits (racks are rarely emptied in so few turns; a deal that does ends the match there).
constexpr std::uint64_t kSmokeSeed = 11;
constexpr int kSmokeMaxTurns = 16;

using gametest::SignUp;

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

// The project's smoke test of the whole game, through the screens only: two players sign up,
// Ann asks for a random match from the action menu and waits, Bob's request pairs them and both
// lobbies list the match (Ann's through the real-time channel). Then they take turns from the
// lobby: open the match by its row, drag the chosen tiles from the rack onto the board and press
// Play, or pass through the pass/exchange menu, and go back; the other lobby follows in real
// time. The deal is seeded, so the match runs the same way every time; it ends when a rack is
// empty (or, past a bound, with a forfeit through the game view's menu). Both lobbies then list
// it as finished with the points it brought, and the rank points have moved by them.
TEST(LobbyServiceTest, SmokeTwoPlayersPlayAMatchToItsEnd) {
    TestService service(apptest::TestServiceOptions{.seed = kSmokeSeed});
    TestApp ann(service, TestAppOptions::Profile("ann"));
    TestApp bob(service, TestAppOptions::Profile("bob"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    ASSERT_TRUE(SignUp(bob, "Bob"));
    // A second start resumes both and brings the initial data with the rank points.
    for (TestApp* app : {&ann, &bob}) {
        app->Restart();
        ASSERT_TRUE(app->WaitForView("MainView", 20));
    }
    const std::string row = "MainView/Content/Rows/GameMenuComponent";
    ASSERT_TRUE(gametest::AskForRandomMatch(ann));
    ASSERT_TRUE(gametest::AskForRandomMatch(bob));
    ASSERT_TRUE(bob.WaitForObject(row));
    EXPECT_EQ(bob.Text(row + "/PlayerName"), "Ann");
    ASSERT_TRUE(ann.WaitForObject(row));
    EXPECT_EQ(ann.Text(row + "/PlayerName"), "Bob");

    ann.Use();
    TestApp* mover = MainViewController::instance->myTurn.empty() ? &bob : &ann;
    TestApp* waiter = mover == &ann ? &bob : &ann;
    TestApp* winner = nullptr;
    TestApp* loser = nullptr;
    int turns = 0;
    for (; turns < kSmokeMaxTurns && !winner; ++turns) {
        ASSERT_TRUE(gametest::OpenFirstRow(*mover)) << "turn " << turns;
        gametest::TurnResult result = gametest::TurnResult::Stuck;
        if (turns + 1 < kSmokeMaxTurns) {
            ASSERT_TRUE(gametest::PlayTurn(*mover, &result)) << "turn " << turns;
        }
        if (result == gametest::TurnResult::Stuck) {
            ASSERT_TRUE(gametest::ForfeitThroughTheMenu(*mover)) << "turn " << turns;
            winner = waiter;
            loser = mover;
            break;
        }
        if (result == gametest::TurnResult::Emptied) {
            winner = mover;
            loser = waiter;
            ASSERT_TRUE(gametest::AnswerPopup(*mover, "ok"));  // the win popup
        }
        ASSERT_TRUE(gametest::Home(*mover)) << "turn " << turns;
        std::swap(mover, waiter);
    }
    ASSERT_NE(winner, nullptr);
    const bool forfeited = loser->ActiveView() == "MainView";
    const char* periods[] = {"day", "week", "month", "year"};
    auto pointsShown = [&](TestApp& app, const std::string& period) {
        return app.Text("MainView/PlayerHeader/Points_" + period + "/Value");
    };
    auto& T = LanguageManager::TEXT;
    std::string points = "50";
    if (forfeited) {
        // The loser's lobby shows the 50 points lost at once and the match among the finished.
        for (const char* period : periods) EXPECT_EQ(pointsShown(*loser, period), "-50") << period;
        loser->Use();
        EXPECT_EQ(MainViewController::instance->finnished.size(), 1u);
        EXPECT_EQ(loser->Text(row + "/SubTitle"), text::Fill(T["you_retired_and_lost"], text::kPoints, "50"));
        // The winner's lobby learns of it through the real-time channel.
        EXPECT_TRUE(winner->WaitUntil(
            [&] {
                winner->Use();
                return MainViewController::instance->finnished.size() == 1;
            },
            "the forfeited match among the winner's finished"));
    } else {
        // The loser opens the match and learns the result; both lobbies show it at once.
        ASSERT_TRUE(gametest::OpenFirstRow(*loser));
        ASSERT_TRUE(gametest::AnswerPopup(*loser, "ok"));  // the lost popup
        loser->Use();
        points = *GameManager::instance->thisGame.playerTileSum;
        ASSERT_TRUE(gametest::Home(*loser));
        for (TestApp* app : {winner, loser}) {
            const bool won = app == winner;
            app->Use();
            EXPECT_EQ(MainViewController::instance->finnished.size(), 1u);
            EXPECT_EQ(app->Text(row + "/SubTitle"),
                      text::Fill(T[won ? "you_won_points" : "you_lost_points"], text::kPoints, points));
            for (const char* period : periods)
                EXPECT_EQ(pointsShown(*app, period), MainViewController::FormatRankPoint((won ? "" : "-") + points))
                    << (won ? "winner " : "loser ") << period;
        }
    }
    // The next start shows what the service settled: the match finished for both, the points
    // moved from the loser to the winner on every board.
    for (TestApp* app : {winner, loser}) {
        app->Restart();
        ASSERT_TRUE(app->WaitForView("MainView", 20));
        ASSERT_TRUE(app->WaitForObject(row));
        app->Use();
        EXPECT_TRUE(app->WaitUntil([&] { return MainViewController::instance->finnished.size() == 1; }, "the finished match"));
        const bool won = app == winner;
        for (const char* period : periods)
            EXPECT_EQ(pointsShown(*app, period), MainViewController::FormatRankPoint((won ? "" : "-") + points))
                << (won ? "winner " : "loser ") << period;
    }
    const std::string loserName = loser == &ann ? "Ann" : "Bob";
    if (forfeited) {
        EXPECT_EQ(winner->Text(row + "/SubTitle"), text::Fill(T["opponent_has_retired_this_game"], text::kOppName, loserName));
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
    ::setenv("LC_ALL", "en_DK.UTF-8", 1);  // players from Denmark: the lobby shows their flag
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
