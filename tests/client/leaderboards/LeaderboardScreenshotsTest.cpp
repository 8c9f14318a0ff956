// The screenshots of docs/screenshots for the leaderboards, an achievement popup and the
// achievements view, in English and German, light and dark (run on request):
//
//   QUIBBIX_SCREENSHOT_DIR=docs/screenshots build/tests/client/leaderboards/leaderboards_tests
//       --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'

#include "client/backend/DataManager.h"
#include "client/leaderboards/LeaderboardListController.h"
#include "client/lobby/MainViewController.h"
#include "client/shell/ColorChanger.h"
#include "client/shell/PopupManager.h"
#include "client/shell/ViewsManager.h"
#include "client/text/LanguageManager.h"
#include "platform/cloud/FakeBackendClient.h"
#include "platform/device/Preferences.h"
#include "tests/client/support/TestApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

namespace {

using Json = nlohmann::json;
using apptest::TestApp;

// One name for each of the 18 scores. The one at index 11 is not shown, because the player takes
// that place.
const char* const kNames[] = {"Sofie", "Lukas", "Maja", "Noah", "Freja", "Elias", "Ida", "Oskar", "Emma",
                              "Felix", "Clara", "Jonas", "Alma", "Theo", "Nora", "Emil", "Liv", "Anton"};
// Nine entries for 18 rows: the index wraps, so row 9 starts again with "dk".
const char* const kCountries[] = {"dk", "de", "se", "no", "nl", "dk", "de", "se", "no"};

// The rank is derived from the position, so callers must pass rows in descending order of score.
// The player's country is fixed to match the signed-in profile.
Json Row(int i, const std::string& id, const std::string& name, int score) {
    return {{"playerId", id}, {"score", score}, {"rank", i + 1}, {"name", name}, {"pictureUrl", ""},
            {"data", {{"country", id == "me" ? "de" : kCountries[i % 9]}}}};
}

std::string Reply() {
    Json top = Json::array(), around = Json::array();
    // In descending order, from seven digits to two, so the pictures show scores with two dots,
    // one dot and none.
    const int scores[] = {1284560, 982305, 730118, 412090, 250413, 98250, 64015, 31870, 12440,
                          9875,    6410,   4022,   2650,   1518,   840,   377,   120,   45};
    for (int i = 0; i < 18; ++i) {
        const bool me = i == 11;
        top.push_back(Row(i, me ? "me" : "p" + std::to_string(i), me ? "Mia" : kNames[i], scores[i]));
        // Ranks 7 to 18, copied from the top list so both lists agree on each row. The player,
        // rank 12 with 4022 points, is the sixth of these.
        if (i >= 6) around.push_back(top.back());
    }
    Json own = Json::array({top[11]});
    Json r = {{"@top100", {{"data", {{"leaderboard", top}}}}},
              {"@personal", {{"data", {{"leaderboard", around}}}}},
              {"@personal2", {{"data", {{"leaderboard", own}}}}}};
    return Json{{"status", 200}, {"data", {{"response", r}, {"success", true}}}}.dump();
}

// The DISABLED_ prefix keeps this out of normal runs, and without the target directory it skips
// even when asked for.
TEST(LeaderboardScreenshots, DISABLED_Screenshots) {
    const char* dir = std::getenv("QUIBBIX_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "QUIBBIX_SCREENSHOT_DIR not set";
    TestApp app;
    app.Advance(1.5);
    app.Use();
    PlayerData me;
    // The same id as the player's row in Reply().
    me.userId = "me";
    me.userName = "Mia";
    me.country = "de";
    DataManager::instance->thisUser = me;
    DataManager::instance->recievedAchievements = {{"row3", "AWARDED"}, {"row5", "AWARDED"}, {"won50", "AWARDED"},
                                                   {"top100month", "AWARDED"}};
    const double scale = 450.0 / 640.0;
    // Calls Use() itself, so the singletons can be used right after a picture. A failed save is
    // reported but does not stop the remaining pictures.
    auto shoot = [&](const std::string& name) {
        app.Use();
        EXPECT_TRUE(app.app().SaveScreenshot(std::string(dir) + "/" + name + ".png", scale));
    };
    // Two languages by two colour schemes with four pictures each: 16 files, told apart by the
    // suffix.
    for (const std::string lang : {"en", "de"}) {
        for (int scheme : {0, 1}) {
            app.Use();
            LanguageManager::instance->ChangeLanguage(lang);
            // The scheme is stored first and the change announced after it.
            device::Preferences::current->SetInt("colorScheme", scheme);
            ColorChanger::ColorModeChanged();
            const std::string suffix = "-" + lang + (scheme ? "-dark" : "-light");

            // Queued before the view opens, so that the opening's fetch finds it.
            app.fake().QueueScriptReply("read/getLeaderboard", cloud::FakeBackendClient::Reply::Success(Reply()));
            ViewsManager::instance->OpenView("LeaderboardView");
            ASSERT_TRUE(app.WaitForView("LeaderboardView"));
            app.Use();
            // Back to the top 100, since the previous round left the view on the personal list.
            LeaderboardListController::instance->BoardType(false);
            app.Advance(1);
            shoot("leaderboard-top" + suffix);
            ASSERT_TRUE(app.Tap("LeaderboardView/PersonalButton"));
            app.Advance(1);
            shoot("leaderboard-personal" + suffix);

            ViewsManager::instance->OpenView("MainView");
            ASSERT_TRUE(app.WaitForView("MainView"));
            app.Use();
            // An award is congratulated once per run, so without this reset only the first round
            // would get a popup.
            for (auto& [key, state] : DataManager::instance->achievements) state = "NOT_AWARDED";
            // In the order day, week, month, year: first place last week, which brings up the week
            // winner's popup.
            DataManager::instance->allLastBoards = {{0, 0}, {1, 320}, {0, 0}, {0, 0}};
            MainViewController::instance->CheckLeaderboardAchievements();
            MainViewController::instance->CheckAchievements();
            app.Advance(1.6);
            shoot("achievement-popup" + suffix);
            app.Use();
            // The popup is closed and given time to go before the icons in the lobby are tapped.
            PopupManager::instance->ClosePop();
            app.Advance(1);
            ASSERT_TRUE(app.Tap("MainView/PlayerHeader/AchievementIcons"));
            ASSERT_TRUE(app.WaitForView("AchievementsView"));
            shoot("achievements" + suffix);
            ViewsManager::instance->OpenView("MainView");
            ASSERT_TRUE(app.WaitForView("MainView"));
        }
    }
}

}  // namespace
