// The leaderboards view on the screens' fixture with the scripted backend: which taps fetch and
// which only redraw, the player's own row, the rows' numbers and marks, the jump to the player,
// a late reply for a board already left, and a failed fetch.

#include "client/leaderboards/LeaderboardComponent.h"
#include "client/leaderboards/LeaderboardListController.h"
#include "client/leaderboards/LeaderboardListSpinner.h"
#include "client/leaderboards/LeaderboardView.h"
#include "client/shell/ViewsManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/UIObject.h"
#include "tests/client/support/ShellFixture.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;
using cloud::FakeBackendClient;

// The country sits one level down under "data", in lower case; the view's flag sprite is expected
// in upper case, so "se" becomes "Flags/SE".
Json Row(const std::string& id, const std::string& name, int rank, int score, const char* country = "dk") {
    return {{"playerId", id}, {"score", score}, {"rank", rank}, {"name", name}, {"pictureUrl", ""},
            {"data", {{"country", country}}}};
}

// Wraps the rows the way each of the three lists is wrapped in the reply, under data and then
// leaderboard.
Json Board(Json rows) { return {{"data", {{"leaderboard", std::move(rows)}}}}; }

// A reply of "read/getLeaderboard": `top` rows, `around` rows and the player's own row (none
// when `ownRank` is 0).
std::string Reply(const Json& top, const Json& around, int ownRank = 0, int ownScore = 0) {
    // An explicit empty array: a plain Json would be null, so a player without a rank would be
    // sent as null and not as a list with no rows.
    Json own = Json::array();
    if (ownRank > 0) own.push_back(Row("me-id", "Me", ownRank, ownScore));
    // One reply carries all three lists, which is why switching between the top 100 and "around
    // me" needs no further fetch.
    Json r = {{"@top100", Board(top)}, {"@personal", Board(around)}, {"@personal2", Board(own)}};
    return Json{{"status", 200}, {"data", {{"response", r}, {"success", true}}}}.dump();
}

// Each test starts with the leaderboards view just opened. A reply queued before the first Run
// answers the opening's own fetch; a test that wants its reply for a later fetch has to Run first.
class LeaderboardListTest : public ShellFixture {
protected:
    LeaderboardListTest() {
        PlayerData me;
        me.userId = "me-id";
        me.userName = "Me";
        me.country = "de";
        data.thisUser = me;
        board = leaderboards::BuildLeaderboardView(screens.views->inactiveViewsGrid);
        screens.views->OpenInitialView(true);  // the lobby
        Run(1);
        screens.views->splashView->SetActive(false);  // the fixture's splash would take the taps
        // Drops the calls made on the way to the lobby. This has to come before OpenView, whose
        // fetch of the year the tests count as the first one.
        fake->ClearCalls();
        screens.views->OpenView("LeaderboardView");
    }

    // Picks the leaderboard calls out of all script calls and reads the board id from their JSON
    // arguments. The order is that of the calls, so tests can compare whole sequences, and an
    // unexpected extra fetch fails them too.
    std::vector<std::string> Fetches() const {
        std::vector<std::string> boards;
        for (const auto& call : fake->CallsOf("RunScript"))
            if (call.args.at(0) == "read/getLeaderboard")
                boards.push_back(Json::parse(call.args.at(1)).at("leaderboardId"));
        return boards;
    }
    // Queued replies are used up in order, one per fetch, so the order of Answer calls decides
    // which board gets which rows.
    void Answer(const std::string& reply) {
        fake->QueueScriptReply("read/getLeaderboard", FakeBackendClient::Reply::Success(reply));
    }
    // The tests use 0 for the year, 2 for the week, 4 for the top 100 and 5 for "around me". An
    // index out of range throws.
    ui::UIObject* Button(int index) { return board->buttons.at(static_cast<std::size_t>(index)); }
    // Reads the list now on display, so the result changes when the player switches between the
    // two lists, even without a fetch.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& row : board->allPlayers) names.push_back(row.name);
        return names;
    }

    LeaderboardListController* board = nullptr;
};

TEST_F(LeaderboardListTest, TheFirstOpeningFetchesTheYearTheSameTabOnlyRedrawsAnotherFetches) {
    Answer(Reply(Json::array({Row("a", "Ann", 1, 90)}), Json::array()));
    Run(1);
    EXPECT_EQ(Fetches(), (std::vector<std::string>{"yearRank"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann"}));
    EXPECT_FALSE(board->leaderboardListSpinner->IsOpen());
    // The year tab is active, the others and "around me" dimmed.
    EXPECT_EQ(Button(0)->GetComponent<ui::Image>()->color, board->buttonActive);
    EXPECT_EQ(Button(3)->GetComponent<ui::Image>()->color, board->buttonDimmed);
    // The list buttons have their own active colour, smallButtonActive, while the period tabs use
    // buttonActive; both kinds share buttonDimmed.
    EXPECT_EQ(Button(4)->GetComponent<ui::Image>()->color, board->smallButtonActive);
    EXPECT_EQ(Button(5)->GetComponent<ui::Image>()->color, board->buttonDimmed);

    Tap(Button(0));  // the year again: a redraw
    Run(0.2);
    EXPECT_EQ(Fetches().size(), 1u);
    Tap(Button(5));  // around me: the same reply's other list, no fetch
    Run(0.2);
    EXPECT_EQ(Fetches().size(), 1u);
    // The reply's second list was empty, so Ann disappearing shows that the list really switched
    // although nothing was fetched.
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(board->emptyNote->activeSelf());
    EXPECT_EQ(Button(5)->GetComponent<ui::Image>()->color, board->smallButtonActive);

    Tap(Button(2));  // the week: a fetch, with the indicator until its reply
    EXPECT_EQ(Fetches(), (std::vector<std::string>{"yearRank", "weekRank"}));
    EXPECT_EQ(Button(2)->GetComponent<ui::Image>()->color, board->buttonActive);
    EXPECT_EQ(Button(0)->GetComponent<ui::Image>()->color, board->buttonDimmed);

    // Leaving and coming back fetches the board chosen last.
    Run(1);
    screens.views->OpenView("MainView");
    Run(1);
    screens.views->OpenView("LeaderboardView");
    Run(1);
    EXPECT_EQ(Fetches().back(), "weekRank");
    // Year, week and the week again: reopening the view fetches once and does not fall back to the
    // year.
    EXPECT_EQ(Fetches().size(), 3u);
}

TEST_F(LeaderboardListTest, TheOwnRowShowsRankAndScoreOrDashes) {
    struct Case {
        const char* name;
        int rank, score;
        const char* rankText;
        const char* scoreText;
    };
    const std::vector<Case> cases = {
        {"not on the board", 0, 0, "---", "---"},
        {"grouped score", 7, 1234567, "7", "1.234.567"},
        {"a loss", 12, -1050, "12", "-1.050"},
        {"small", 1, 999, "1", "999"},
    };
    // It has to be over before the first Answer below, or it would use up the first case's reply.
    Run(1);  // the opening's fetch
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(Reply(Json::array(), Json::array(), c.rank, c.score));
        // Every case asks for the same board, so the flag is set afresh each time. A call that
        // only redrew would leave the previous case's numbers in the row.
        board->isInitial = true;
        board->GetLeaderboard("dayRank");
        Run(0.2);
        EXPECT_EQ(board->playerComponent->rank->text, c.rankText);
        EXPECT_EQ(board->playerComponent->score->text, c.scoreText);
        EXPECT_EQ(board->playerComponent->playerName->text, "Me");
        // The flag comes from the signed-in player's "de"; the reply's own row carries the default
        // "dk", and in the first case there is no such row at all.
        EXPECT_EQ(board->playerComponent->flag->sprite, "Flags/DE");
        EXPECT_EQ(board->playerComponent->background->color, board->playerComponent->me);
    }
}

TEST_F(LeaderboardListTest, RowsShowGroupedScoresMedalsAndTheOwnRowMarked) {
    Answer(Reply(Json::array({Row("a", "Ann", 1, 1234567), Row("me-id", "Me", 2, 5000), Row("c", "Cy", 3, 40, "se"),
                              Row("d", "Dee", 4, 7)}),
                 Json::array(), 2, 5000));
    Run(1);
    // An assertion that stops the test, because the loop below dereferences the items at 0 to 3.
    ASSERT_EQ(board->list->ShownItems().size(), 4u);
    std::vector<LeaderboardComponent*> rows;
    for (int i = 0; i < 4; ++i)
        rows.push_back(board->list->ShownItemOfIndex(i)->object->GetComponent<LeaderboardComponent>());
    EXPECT_EQ(rows[0]->score->text, "1.234.567");
    EXPECT_EQ(rows[0]->rank->text, "1");
    EXPECT_EQ(rows[2]->flag->sprite, "Flags/SE");
    // Rank n takes medalColors[n - 1] for the first three ranks; rank 4 gets the plain medal.
    EXPECT_EQ(rows[0]->medal->color, rows[0]->medalColors[0]);
    EXPECT_EQ(rows[1]->medal->color, rows[1]->medalColors[1]);
    EXPECT_EQ(rows[2]->medal->color, rows[2]->medalColors[2]);
    EXPECT_EQ(rows[3]->medal->color, rows[3]->plainMedal);
    EXPECT_EQ(rows[1]->background->color, rows[1]->me);
    EXPECT_TRUE(rows[1]->stripe->object()->activeSelf());
    EXPECT_EQ(rows[0]->background->color, rows[0]->notMe);
    EXPECT_FALSE(rows[0]->stripe->object()->activeSelf());
    EXPECT_EQ(rows[3]->initial->text, "D");
}

TEST_F(LeaderboardListTest, AroundMeJumpsToThePlayersRowHalfASecondAfterTheData) {
    Json around = Json::array();
    // Ranks run from 40 to 50 and scores from 100 down to 90. The player is at i = 8, so rank 48
    // and score 92, the same numbers as the own row in the reply.
    for (int i = 0; i < 11; ++i) around.push_back(Row(i == 8 ? "me-id" : "p" + std::to_string(i), "P", 40 + i, 100 - i));
    Json top = Json::array();
    for (int i = 0; i < 30; ++i) top.push_back(Row("t" + std::to_string(i), "T", i + 1, 500 - i));
    Answer(Reply(top, around, 48, 92));
    board->isPersonal = true;
    Run(0.1);  // the reply arrives
    // A position in the shown list, not a rank: 8 for the player ranked 48.
    EXPECT_EQ(board->JumpIndex(), 8);
    // The data is in but the half second is not over, so the list has not moved yet.
    EXPECT_EQ(board->list->scrollOffset(), 0);
    Run(0.6);
    // Row 8 of 11 is near the end, so the list may reach its last scroll position before that row
    // gets to the top.
    const float target = std::min(board->list->ItemStart(8), board->list->MaxScrollOffset());
    // Without this the next check would also pass for a list that cannot scroll and stays at 0.
    EXPECT_GT(target, 0);
    EXPECT_NEAR(board->list->scrollOffset(), target, 1);
    // The top 100 always starts at its first row.
    Tap(Button(4));
    Run(0.7);
    EXPECT_EQ(board->JumpIndex(), 0);
    EXPECT_NEAR(board->list->scrollOffset(), board->list->ItemStart(0), 1);
}

// A reply for a period the player has already left would fill the new tab with the old board.
TEST_F(LeaderboardListTest, ALateReplyForABoardAlreadyLeftIsDropped) {
    Run(1);  // the year's empty answer
    // The first reply goes to the week and the second to the day, following the order of the two
    // calls below.
    Answer(Reply(Json::array({Row("w", "WeekPlayer", 1, 9)}), Json::array()));
    Answer(Reply(Json::array({Row("d", "DayPlayer", 1, 3)}), Json::array()));
    board->GetLeaderboard("weekRank");
    board->GetLeaderboard("dayRank");  // before the week's reply is in
    Run(0.5);
    EXPECT_EQ(Fetches(), (std::vector<std::string>{"yearRank", "weekRank", "dayRank"}));
    EXPECT_EQ(board->currBoard, "dayRank");
    EXPECT_EQ(Names(), (std::vector<std::string>{"DayPlayer"}));
    // The stored top 100 is checked as well as the shown names, since a late reply could overwrite
    // it unseen until the next redraw.
    EXPECT_EQ(board->top100.at(0).name, "DayPlayer");
}

TEST_F(LeaderboardListTest, AFailedFetchClosesTheIndicatorAndSaysSo) {
    Run(1);
    fake->QueueScriptReply("read/getLeaderboard", FakeBackendClient::Reply::Failure(503, 40001, "unavailable"));
    board->GetLeaderboard("monthRank");
    // Checked before any Run: the indicator opens with the call itself, not with a later frame.
    EXPECT_TRUE(board->leaderboardListSpinner->IsOpen());
    Run(1);
    EXPECT_FALSE(board->leaderboardListSpinner->IsOpen());
    EXPECT_TRUE(PopShown("LeaderboardError"));
    EXPECT_EQ(ShownPop()->buttons.size(), 1u);
}

TEST(LeaderboardComponentTest, DigitsAreGroupedInThreesWithDots) {
    // The cases sit on both sides of the first dot (999 and 1000), check that no dot follows a
    // minus sign, and end with the limits of a 32-bit int.
    const std::vector<std::pair<long long, std::string>> cases = {
        {0, "0"}, {999, "999"}, {1000, "1.000"}, {1234567, "1.234.567"}, {-50, "-50"}, {-1234, "-1.234"},
        {2147483647LL, "2.147.483.647"}, {-2147483648LL, "-2.147.483.648"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(LeaderboardComponent::GroupDigits(value), text) << value;
}

}  // namespace
