// The leaderboards and the leaderboard awards end to end: two players on the real service on
// loopback finish a match through the screens; both then find themselves on the day board in the
// order and with the scores the service keeps; a week later the winner of last week is
// congratulated once and the service records the award, and a restart does not congratulate
// again.

#include "client/backend/AchievementTable.h"
#include "client/backend/DataManager.h"
#include "client/leaderboards/LeaderboardComponent.h"
#include "client/leaderboards/LeaderboardListController.h"
#include "client/lobby/MainViewController.h"
#include "client/shell/PopupManager.h"
#include "client/text/LanguageManager.h"
#include "client/time/Utilities.h"
#include "core/Clock.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/UIObject.h"
#include "tests/client/game/ServiceMatch.h"
#include "tests/client/support/TestApp.h"
#include "tests/client/support/TestService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using apptest::TestApp;
using apptest::TestAppOptions;
using apptest::TestService;
using namespace std::chrono;

// One clock for the service and the app, so a week can pass in a moment. It starts on a
// Wednesday in the middle of a month, so a week later only the week has changed.
class SharedClock final : public core::Clock {
public:
    explicit SharedClock(sys_days day) : ms_(duration_cast<milliseconds>(day.time_since_epoch() + hours{12}).count()) {}
    core::UtcTime UtcNow() const override { return core::UtcTime(milliseconds(ms_.load())); }
    core::LocalTime LocalNow() const override { return core::LocalTime(milliseconds(ms_.load())); }
    std::int64_t Ms() const { return ms_.load(); }
    void Advance(milliseconds by) { ms_ += by.count(); }

private:
    std::atomic<std::int64_t> ms_;
};

struct ClockInUse {
    explicit ClockInUse(const core::Clock& clock) { Utilities::SetClock(&clock); }
    ~ClockInUse() { Utilities::SetClock(nullptr); }
};

// The lobby's side menu, its leaderboards entry, and the view once it has slid in.
::testing::AssertionResult OpenLeaderboards(TestApp& app) {
    if (auto r = gametest::TapWhenFree(app, "MainView/TopBar/MenuButton"); !r) return r;
    app.Advance(0.5);
    if (auto r = gametest::TapWhenFree(app, "SideMenu/LeaderboardButton"); !r) return r;
    return app.WaitForView("LeaderboardView");
}

LeaderboardListController& Board(TestApp& app) {
    app.Use();
    return *LeaderboardListController::instance;
}

// The achievement popups that open within a few seconds, each answered with its OK.
std::vector<std::string> AchievementPopups(TestApp& app) {
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
        app.Advance(1.6);
        app.Use();
        const PopupData* pop = PopupManager::instance->CurrentData();
        if (!pop) continue;
        if (pop->type != PopupTypes::ACHIEVEMENT) {  // the anonymous player's create-account prompt
            PopupManager::instance->ClosePop();
            continue;
        }
        names.push_back(pop->DataText(0));
        EXPECT_TRUE(gametest::AnswerPopup(app, "ok"));
    }
    return names;
}

std::vector<std::string> Received(TestApp& app) {
    app.Use();
    std::vector<std::string> ids;
    for (const auto& a : DataManager::instance->recievedAchievements)
        if (a.status == "AWARDED") ids.push_back(a.id);
    return ids;
}

TEST(LeaderboardServiceTest, AFinishedMatchRanksBothAndLastWeeksWinnerIsCongratulatedOnce) {
    SharedClock clock(sys_days{year{2027} / January / 13});
    ClockInUse inUse(clock);
    apptest::TestServiceOptions options;
    options.clock = [&clock] { return clock.Ms(); };
    TestService service(options);
    TestApp ann(service, TestAppOptions::Profile("ann"));
    TestApp bob(service, TestAppOptions::Profile("bob"));
    ASSERT_TRUE(gametest::SignUp(ann, "Ann"));
    ASSERT_TRUE(gametest::SignUp(bob, "Bob"));
    ASSERT_TRUE(gametest::AskForRandomMatch(ann));
    ASSERT_TRUE(gametest::AskForRandomMatch(bob));
    // The player to move forfeits through the game view's menu: 50 points go to the other.
    const std::string row = "MainView/Content/Rows/GameMenuComponent";
    ASSERT_TRUE(ann.WaitForObject(row));
    ASSERT_TRUE(bob.WaitForObject(row));
    ann.Use();
    TestApp* loser = MainViewController::instance->myTurn.empty() ? &bob : &ann;
    TestApp* winner = loser == &ann ? &bob : &ann;
    const std::string winnerName = winner == &ann ? "Ann" : "Bob", loserName = winner == &ann ? "Bob" : "Ann";
    ASSERT_TRUE(gametest::OpenFirstRow(*loser));
    ASSERT_TRUE(gametest::ForfeitThroughTheMenu(*loser));
    const std::string loserId = gametest::Id(*loser), winnerId = gametest::Id(*winner);

    // The day board through the side menu: the winner first with 50, the loser second with -50.
    for (TestApp* app : {winner, loser}) {
        ASSERT_TRUE(OpenLeaderboards(*app));
        ASSERT_TRUE(gametest::TapWhenFree(*app, "LeaderboardView/Tabs/Tab_day"));
        ASSERT_TRUE(app->WaitUntil([&] { return Board(*app).allPlayers.size() == 2; }, "both players on the day board"));
        const auto& rows = Board(*app).allPlayers;
        EXPECT_EQ(rows[0].name, winnerName);
        EXPECT_EQ(rows[0].playerId, winnerId);
        EXPECT_EQ(rows[0].rank, 1);
        EXPECT_EQ(rows[0].score, 50);
        EXPECT_EQ(rows[1].name, loserName);
        EXPECT_EQ(rows[1].rank, 2);
        EXPECT_EQ(rows[1].score, -50);
        app->Advance(0.6);
        app->Use();
        auto* first = Board(*app).list->ShownItemOfIndex(0)->object->GetComponent<LeaderboardComponent>();
        EXPECT_EQ(first->score->text, "50");
        EXPECT_EQ(first->playerName->text, winnerName);
    }
    // The loser's own row and the list around the loser, which moves to the loser's row.
    ASSERT_TRUE(gametest::TapWhenFree(*loser, "LeaderboardView/PersonalButton"));
    loser->Advance(0.7);
    EXPECT_EQ(loser->Text("LeaderboardView/PlayerRow/Medal/Rank"), "2");
    EXPECT_EQ(loser->Text("LeaderboardView/PlayerRow/Score"), "-50");
    LeaderboardListController& around = Board(*loser);
    ASSERT_FALSE(around.allPlayers.empty());
    EXPECT_EQ(around.allPlayers[static_cast<std::size_t>(around.JumpIndex())].playerId, loserId);
    auto* own = around.list->ShownItemOfIndex(around.JumpIndex())->object->GetComponent<LeaderboardComponent>();
    EXPECT_EQ(own->background->color, own->me);

    // A week later the match belongs to last week: the winner was first, the loser second.
    clock.Advance(hours{24 * 7});
    winner->Restart();
    ASSERT_TRUE(winner->WaitForView("MainView", 20));
    EXPECT_EQ(AchievementPopups(*winner), (std::vector<std::string>{"winnerweek"}));
    loser->Restart();
    ASSERT_TRUE(loser->WaitForView("MainView", 20));
    EXPECT_EQ(AchievementPopups(*loser), (std::vector<std::string>{"top100week"}));
    // The service recorded both awards: the next start lists them and congratulates no one.
    for (TestApp* app : {winner, loser}) {
        app->Restart();
        ASSERT_TRUE(app->WaitForView("MainView", 20));
        EXPECT_TRUE(AchievementPopups(*app).empty());
        app->Use();
        const int group = app == winner ? static_cast<int>(AchievementGroup::Winner) : static_cast<int>(AchievementGroup::Top100);
        EXPECT_EQ(MainViewController::instance->iconTier[group], 1);
    }
    EXPECT_EQ(Received(*winner), (std::vector<std::string>{"winnerweek"}));
    EXPECT_EQ(Received(*loser), (std::vector<std::string>{"top100week"}));
}

}  // namespace
