// The lobby's rebuild (its rules and sorts), the rank-point display, the start-new thresholds
// and the anonymous prompt, on the screens' fixture with the scripted backend.

#include "client/lobby/MainViewController.h"
#include "client/time/Utilities.h"
#include "core/Clock.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"
#include "tests/client/support/ShellFixture.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;

// Each test puts games, rank points or the anonymous flag into the data store, calls the lobby
// controller directly, and reads back its public groups, labels or panels. Stamps are judged
// against a clock pinned by the fixture, so whether a game is overdue does not depend on the day
// of the run. The lists are replaced between steps while the controller stays the same, so a
// rebuild that kept old rows would show up in the next step. Script calls go to the fixture's
// backend, where their names and arguments can be read after some time has run.
constexpr const char* kMe = "me-id";
constexpr const char* kOpp = "opp-id";
constexpr const char* kRecent = "20250307120000";   // still within the deadline
constexpr const char* kOverdue = "20250301000000";  // more than 3 days and 1 hour ago

// The owner is derived from the id, so "late" belongs to "owner-late" and a script's arguments can
// be traced to their game. An empty deletedBy leaves the field as GameSmall initialises it instead
// of storing an empty string.
GameSmall Game(std::string id, std::string status, std::string next, std::string stamp, std::string oppPoints = "5",
               std::string deletedBy = "") {
    GameSmall g;
    g.challengeId = id;
    g.ownerId = "owner-" + id;
    g.status = status;
    g.nextPlayer = next;
    g.nextTurn = stamp;
    g.oppPoints = oppPoints;
    if (!deletedBy.empty()) g.deletedBy = deletedBy;
    return g;
}

// Keeps the order of the list. A game without an id becomes "?", so a comparison fails readably
// instead of reading an empty optional.
std::vector<std::string> Ids(const std::vector<GameSmall>& games) {
    std::vector<std::string> ids;
    for (const auto& g : games) ids.push_back(g.challengeId.value_or("?"));
    return ids;
}

class MainViewControllerTest : public ShellFixture {
protected:
    // Member initialisers run before this body, so the lobby component already exists here; clock
    // and user only have to be in place before a test asks for a rebuild.
    MainViewControllerTest() {
        Utilities::SetClock(&clock);
        PlayerData me;
        me.userId = kMe;
        data.thisUser = me;
    }
    // Utilities was given the address of a member, so it has to let go before that member is
    // destroyed with the fixture.
    ~MainViewControllerTest() override { Utilities::SetClock(nullptr); }

    // 14:05:09 on 7 March 2025: kRecent lies about two hours back and kOverdue more than six days,
    // on either side of the limit of 73 hours.
    core::FixedClock clock{sys_days{year{2025} / March / 7} + hours{14} + minutes{5} + seconds{9}};
    MainViewController& lobby = *managers->AddComponent<MainViewController>();
};

struct RuleCase {
    const char* name;
    GameSmall game;
    const char* group;  // "mine", "theirs", "finished" or "none"
};

// The finishing statuses win over the turn: g1 is closed with the player next and still counts as
// finished. A deletion by the opponent finishes a running game but not an open one, which g6 and
// g7 show. Being overdue matters just for the player's own turn, as g9 and g12 have the same stamp
// and points but a different next player.
TEST_F(MainViewControllerTest, EachGameGoesToTheGroupOfItsFirstRule) {
    const std::vector<RuleCase> cases = {
        {"closed", Game("g1", "closed", kMe, kRecent), "finished"},
        {"forfeited", Game("g2", "forfeited", kOpp, kRecent), "finished"},
        {"retiredLost", Game("g3", "retiredLost", kMe, kRecent), "finished"},
        {"ranOut", Game("g4", "ranOut", kOpp, kRecent), "finished"},
        {"retiredWon", Game("g5", "retiredWon", kOpp, kRecent), "finished"},
        {"deleted by opponent, not open", Game("g6", "running", kOpp, kRecent, "5", kOpp), "finished"},
        {"deleted by opponent, still open", Game("g7", "open", kMe, kRecent, "5", kOpp), "mine"},
        {"deleted by me stays", Game("g8", "running", kOpp, kRecent, "5", kMe), "theirs"},
        {"own overdue with points left out", Game("g9", "running", kMe, kOverdue, "12"), "none"},
        {"own overdue with dotted points left out", Game("g10", "running", kMe, kOverdue, "1.200"), "none"},
        {"own overdue without points settled", Game("g11", "running", kMe, kOverdue, "0"), "finished"},
        {"opponent's overdue stays", Game("g12", "running", kOpp, kOverdue, "12"), "theirs"},
        {"my turn", Game("g13", "running", kMe, kRecent), "mine"},
        {"their turn", Game("g14", "open", kOpp, kRecent), "theirs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data.gamesList = {c.game};
        lobby.OnDataSourceLoadMoreFinished();
        // The first group that is not empty gives the name, so a game placed in two groups would
        // pass here; the size of orderedGames below catches that.
        const std::string group = !lobby.myTurn.empty()      ? "mine"
                                  : !lobby.theirTurn.empty() ? "theirs"
                                  : !lobby.finnished.empty() ? "finished"
                                                             : "none";
        EXPECT_EQ(group, c.group);
        EXPECT_EQ(lobby.orderedGames.size(), group == "none" ? 0u : 1u);
    }
}

TEST_F(MainViewControllerTest, SettlingAnOwnOverdueGameCompletesItAtEveryRebuild) {
    // Both are overdue on the player's turn, but only "late" has an opponent without points and is
    // settled; "gone" is left out of the lobby and must cause no call.
    data.gamesList = {Game("late", "running", kMe, kOverdue, "0"), Game("gone", "running", kMe, kOverdue, "12")};
    lobby.OnDataSourceLoadMoreFinished();
    Run(0.1);
    EXPECT_EQ(ScriptArgs("update/completeMatch"), R"({"ownerId":"owner-late","matchId":"late","playerId":"me-id"})");
    // The data still says "running", so a rebuild settles the game again. Two rebuilds give two
    // calls; a call for "gone" as well would make it four.
    lobby.RefreshList();
    Run(0.1);
    int calls = 0;
    for (const auto& s : Scripts()) calls += s == "update/completeMatch";
    EXPECT_EQ(calls, 2);
}

// The input is shuffled so that its order cannot pass by chance. The player's turns run oldest
// first (5 March before 6 March), while the opponent's turns and the finished games run newest
// first.
TEST_F(MainViewControllerTest, GroupsAreSortedAndJoinedMineTheirsFinished) {
    data.gamesList = {
        Game("m2", "running", kMe, "20250306100000"), Game("t1", "running", kOpp, "20250305100000"),
        Game("f1", "closed", kOpp, "20250301100000"),  Game("m1", "running", kMe, "20250305100000"),
        Game("t2", "running", kOpp, "20250306100000"), Game("f2", "ranOut", kMe, "20250302100000"),
    };
    lobby.OnDataSourceLoadMoreFinished();
    EXPECT_EQ(Ids(lobby.orderedGames), (std::vector<std::string>{"m1", "m2", "t2", "t1", "f2", "f1"}));
}

TEST_F(MainViewControllerTest, RankPointsAreGroupedAndColoured) {
    // Sized once, since the lobby is handed pointers to the elements and growing the vector would
    // move them.
    std::vector<ui::Label> labels(4);
    for (auto& l : labels) lobby.points.push_back(&l);
    data.rankPoints = {"1.234.567", "1234", "-40", "---"};
    lobby.SetRankPoints();
    EXPECT_EQ(labels[0].text, "1.234.567");
    EXPECT_EQ(labels[1].text, "1.234");
    EXPECT_EQ(labels[2].text, "-40");
    EXPECT_EQ(labels[3].text, "---");
    EXPECT_EQ(labels[0].color, style.green);
    EXPECT_EQ(labels[2].color, style.red);
    EXPECT_EQ(labels[3].color, style.blackText);

    data.rankPoints = {"-1184", "1"};  // fewer entries than labels: nothing is redrawn
    lobby.SetRankPoints();
    EXPECT_EQ(labels[0].text, "1.234.567");
    // The sign is not a digit of the group: four digits after the minus give one separator.
    EXPECT_EQ(MainViewController::FormatRankPoint("-1184"), "-1.184");
    EXPECT_EQ(MainViewController::FormatRankPoint("0"), "0");
}

// Every length of digits, so a group of three at the front gets no leading ".".
TEST(RankPointFormat, GroupsOfThreeWithoutALeadingSeparator) {
    // The negative entries with three digits would come out as "-.100" if the sign were counted.
    // An entry that already has its separators and the "---" placeholder must pass through
    // unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"7", "7"},           {"42", "42"},           {"100", "100"},
        {"999", "999"},       {"1000", "1.000"},      {"99999", "99.999"},
        {"100000", "100.000"}, {"999999", "999.999"}, {"1000000", "1.000.000"},
        {"-100", "-100"},     {"-999", "-999"},       {"-123456", "-123.456"},
        {"123.456", "123.456"}, {"---", "---"},
    };
    for (const auto& [entry, shown] : cases) EXPECT_EQ(MainViewController::FormatRankPoint(entry), shown) << entry;
}

TEST_F(MainViewControllerTest, StartNewPanelUnderFourGamesAndIconUnderFive) {
    ui::UIObject* panel = managers->AddChild("StartNewPanel");
    ui::UIObject* icon = managers->AddChild("StartNewIcon");
    lobby.startNewPanel = panel;
    lobby.startNewIcon = icon;
    struct Case {
        int games;
        bool panelShown, iconShown;
    };
    // The counts rise, so the panel shown at 3 has to be actively hidden at 4, and the icon at 5.
    for (const Case c : {Case{3, true, true}, Case{4, false, true}, Case{5, false, false}}) {
        SCOPED_TRACE(c.games);
        data.gamesList.clear();
        for (int i = 0; i < c.games; ++i) data.gamesList.push_back(Game("g" + std::to_string(i), "open", kOpp, kRecent));
        lobby.OnGamesData();
        EXPECT_EQ(panel->activeSelf(), c.panelShown);
        EXPECT_EQ(icon->activeSelf(), c.iconShown);
    }
}

// The count lives in the "anonymous" pref and is back at 0 after a prompt, which gives the rhythm
// no, no, yes twice over in six calls.
TEST_F(MainViewControllerTest, AnonymousPlayerIsAskedEveryThirdTime) {
    data.isAnonymous = true;
    prefs.SetInt("isAnonymous", 1);
    std::vector<bool> asked;
    for (int i = 0; i < 6; ++i) asked.push_back(lobby.AnonymousPrompt());
    EXPECT_EQ(asked, (std::vector<bool>{false, false, true, false, false, true}));
    // The popup does not appear within the call itself, so time has to run before it is looked
    // for.
    Run(1.5);
    ASSERT_NE(ShownPop(), nullptr);
    EXPECT_EQ(ShownPop()->id, "CreateConnect");
    EXPECT_EQ(prefs.GetInt("anonymous"), 0);

    data.isAnonymous = false;
    // A value other than 0 shows that a registered player's call neither counts on nor resets the
    // pref.
    prefs.SetInt("anonymous", 2);
    EXPECT_FALSE(lobby.AnonymousPrompt());
    EXPECT_EQ(prefs.GetInt("anonymous"), 2);
}

}  // namespace
