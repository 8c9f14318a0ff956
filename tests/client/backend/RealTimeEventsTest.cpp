// The real-time match events on the real app with the scripted backend: what each event kind
// changes in the open match, the games list and the invitations, and what it shows in the game
// view, the main view and any other view; frames the client cannot use; the channel going off
// and coming back through the periodic check.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "client/game/BoardViewController.h"
#include "client/game/GameManager.h"
#include "client/shell/ColorChanger.h"
#include "client/shell/PopupManager.h"
#include "client/shell/ViewsManager.h"
#include "client/text/LanguageManager.h"
#include "core/Game.h"
#include "core/GameSmall.h"
#include "platform/cloud/FakeBackendClient.h"
#include "platform/device/Preferences.h"
#include "platform/engine/Engine.h"
#include "tests/client/support/TestApp.h"

namespace {

using apptest::TestApp;
using Json = nlohmann::ordered_json;
using Strings = std::vector<std::string>;
using Reply = cloud::FakeBackendClient::Reply;

// The board before the opponent's move and after it. The second list repeats the first and adds
// one entry, so a test can tell from the board alone whether an event was applied.
const Strings kRun{"112,0,5,1", "113,0,6,2", "114,0,7,3"};
const Strings kLonger{"112,0,5,1", "113,0,6,2", "114,0,7,3", "115,0,8,4"};

// A match status object as the service writes it for "me", the opponent "opp" having moved.
Json Status(const std::string& lastMove, const std::string& oppStatus = "open") {
    // The "open", "tileSum" and "tableTiles" values differ on purpose from those in Waiting(): the
    // opponent's sum goes from 45 to 41 and the board from three entries to four. "newTiles" lists
    // a tile whatever lastMove says, which lets the tests see that a pass or a swap ignores it.
    return {{"gameState", "accepted"},
            {"playerTiles", {{"me", Strings{"0,1,3,10", "1,2,4,11"}}, {"opp", Json::array()}}},
            {"playerStats",
             {{"me", {{"status", "open"}, {"tileSum", "7"}, {"name", "Mia"}, {"country", "DE"}, {"lang", "de"}, {"picture", ""}}},
              {"opp", {{"status", oppStatus}, {"tileSum", "41"}, {"name", "Olga"}, {"country", "DK"}, {"lang", "da"}, {"picture", "olga.png"}}}}},
            {"bagTiles", Json::array()},
            {"bagCount", 30},
            {"tableTiles", kLonger},
            {"oldTableTiles", kRun},
            {"newTiles", Strings{"115,0,8,4"}},
            {"nextPlayer", "me"},
            {"whosTurn", "me"},
            {"nextTurn", "20261224080000"},
            {"lastMove", lastMove},
            {"deletedBy", ""},
            {"owner", "opp"},
            {"friendsId", ""}};
}

// Wraps a status in the envelope that PushAsyncMatchEvent delivers as text. Only the CREATE_MATCH
// tests pass "from"; the others send it as an empty object.
std::string Frame(const std::string& operation, const std::string& matchId, const Json& status, const Json& from = Json::object()) {
    return Json{{"service", "asyncMatch"}, {"operation", operation}, {"data", {{"matchId", matchId}, {"status", status}, {"from", from}}}}
        .dump();
}

// Runs the whole client on the scripted backend with Mia signed in as "me". A test first puts
// match "m1" into the client's singletons with OpenGameView, KnowMatch or OpenMainView, then sends
// a frame with Push and reads the outcome through Open, Games and Shown. The two counters record
// how often the client asked the main view to refresh its games list and its invitations.
class RealTimeEventsTest : public testing::Test {
protected:
    TestApp app;
    int listRefreshes = 0;
    int inviteRefreshes = 0;

    // The user must be set before the channel is enabled, since events are judged from the side of
    // "me". The final assertion stops a test early if the match callback was never registered, as
    // no pushed frame could arrive then.
    void SetUp() override {
        app.Advance(1.5);  // start-up: the language tables, then the welcome view
        PlayerData me;
        me.userId = "me";
        me.userName = "Mia";
        me.userPicture = "mia.png";
        DataManager::instance->thisUser = me;
        BrainCloudInterface* bc = BrainCloudInterface::instance;
        // Count the main view's refreshes and still run them.
        bc->refreshList = [this, refresh = bc->refreshList] {
            ++listRefreshes;
            if (refresh) refresh();
        };
        bc->refreshInvites = [this, refresh = bc->refreshInvites] {
            ++inviteRefreshes;
            if (refresh) refresh();
        };
        bc->enableRTT();
        app.Frames(2);
        ASSERT_TRUE(app.fake().matchCallback);
    }

    // The opponent's turn in "m1", Mia waiting; listed in the games list.
    static core::Game Waiting() {
        core::Game g;
        g.challengeId = "m1";
        g.status = "open";
        g.whosTurn = "opp";
        g.oppId = "opp";
        g.oppName = "Olga";
        g.oppLanguage = "da";
        g.lastMove = "1";
        g.swaps = "0";
        g.playerTileSum = "7";
        g.oppTileSum = "45";
        g.saveId = 20;
        g.bagTiles = Strings{};
        g.playerTiles = Strings{"0,1,3,10", "1,2,4,11"};
        g.oldBoardTiles = kRun;
        g.boardTiles = kRun;
        g.newTiles = Strings{"114,0,7,3"};
        return g;
    }
    // Builds the games list entry for the same match. Note that nextPlayer here is filled from
    // whosTurn of the full game, two names the events keep apart.
    static core::GameSmall SummaryOf(const core::Game& g) {
        core::GameSmall s;
        s.challengeId = g.challengeId;
        s.ownerId = "opp";
        s.status = "open";
        s.oppId = "opp";
        s.oppName = g.oppName;
        s.nextPlayer = g.whosTurn;
        s.lastMove = g.lastMove;
        return s;
    }

    // Opens "m1" in the game view, as the games list does.
    void OpenGameView() {
        const core::Game g = Waiting();
        app.Use();
        DataManager::instance->gamesList = {SummaryOf(g)};
        GameManager::instance->challengeId = *g.challengeId;
        GameManager::instance->thisGameSmall = SummaryOf(g);
        Json reply{{"status", 200}, {"data", {{"response", {{"@thisMatch", core::ToJson(g)}}}, {"success", true}}}};
        // Queued before the view opens, since the view loads the match through this script and the
        // scripted reply has to be waiting by then.
        app.fake().QueueScriptReply("read/getGameData", Reply::Success(reply.dump()));
        ViewsManager::instance->OpenView("BoardView");
        ASSERT_TRUE(app.WaitForView("BoardView"));
        app.Advance(3);
        app.Use();
        ASSERT_EQ(GameManager::instance->thisGame.challengeId, "m1");
    }
    // "m1" is the open match (as after leaving its view), with another view active.
    void KnowMatch() {
        app.Use();
        DataManager::instance->gamesList = {SummaryOf(Waiting())};
        GameManager::instance->thisGame = Waiting();
    }
    void OpenMainView() {
        app.Use();
        ViewsManager::instance->OpenView("MainView");
        ASSERT_TRUE(app.WaitForView("MainView"));
        // The records are set after the view has opened, so anything the opening did to them is
        // replaced. The counter is cleared last for the same reason: refreshes caused by the
        // opening must not count as the event's.
        KnowMatch();
        listRefreshes = 0;
    }

    // Delivers one frame and lets half a second of app time pass, so that the handler and any
    // popup have run before the test looks.
    void Push(const std::string& frame) {
        app.Use();
        ASSERT_TRUE(app.fake().PushAsyncMatchEvent(frame));
        app.Advance(0.5);
        app.Use();
    }

    // Gives null when no popup is up, so tests assert on the pointer before reading it. It has to
    // be asked again after a popup closes, as the next one in the queue takes its place.
    const PopupData* Shown() {
        app.Use();
        return PopupManager::instance->CurrentData();
    }
    // Open and Games return references to the live records. A test that compares before and after
    // must therefore take a copy first.
    core::Game& Open() { return GameManager::instance->thisGame; }
    std::vector<core::GameSmall>& Games() { return DataManager::instance->gamesList; }
};

TEST_F(RealTimeEventsTest, ATurnInTheOpenGameViewOffersToPlayIt) {
    struct Case {
        const char* lastMove;
        const char* content;
        Strings newTiles;
    };
    // Only lastMove "1" keeps the tile the event lists. For "2" and "3" the same event must leave
    // newTiles empty.
    const Case cases[] = {
        {"1", "Olga made a move. Now it's your turn!", {"115,0,8,4"}},
        {"2", "Olga passed. Now it's your turn!", {}},
        {"3", "Olga swapped tiles. Now it's your turn!", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastMove);
        ASSERT_NO_FATAL_FAILURE(OpenGameView());
        // Cleared in each round, so that the true expected below is set by this event and not left
        // from the round before.
        BoardViewController::instance->returnGame = false;
        Json status = Status(c.lastMove);
        status["whosTurn"] = "someone else";  // the list reads this one, the open match "nextPlayer"
        Push(Frame("SUBMIT_TURN", "m1", status));

        const PopupData* pop = Shown();
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->type, PopupTypes::TURNTAKEN);
        EXPECT_EQ(pop->id, "m1");
        EXPECT_EQ(pop->content, c.content);
        EXPECT_EQ(pop->buttons, Strings{"Play"});
        EXPECT_TRUE(BoardViewController::instance->returnGame);
        EXPECT_EQ(BoardViewController::instance->playState, "play");

        EXPECT_EQ(Open().whosTurn, "me");
        EXPECT_EQ(Open().lastMove, c.lastMove);
        EXPECT_EQ(Open().boardTiles, kLonger);
        EXPECT_EQ(Open().oldBoardTiles, kRun);
        EXPECT_EQ(Open().newTiles, c.newTiles);
        EXPECT_EQ(Open().oppTileSum, "41");
        EXPECT_EQ(Open().bagCount, 30);
        ASSERT_EQ(Games().size(), 1u);
        // The two fields differ in this event, which shows where each record reads from: the open
        // match takes "me" from "nextPlayer", the list entry takes "someone else" from "whosTurn".
        EXPECT_EQ(Games()[0].nextPlayer, "someone else");
        EXPECT_EQ(GameManager::instance->thisGameSmall.nextPlayer, "someone else");  // the open match's entry
        EXPECT_EQ(Games()[0].lastMove, c.lastMove);
        // The main view is not the active one, so the list data changes without a refresh being
        // asked for. The counter is not reset between rounds, so this covers the earlier ones too.
        EXPECT_EQ(listRefreshes, 0);

        // "play" replays the move a second later.
        std::vector<std::string> steps;
        // The hook holds a reference to the local vector, so it is taken off again before the
        // round ends. The 1.5 s wait between is long enough for the replay that starts after one
        // second.
        BoardViewController::instance->stepHook = [&](const std::string& step) { steps.push_back(step); };
        ASSERT_TRUE(app.Tap("TurnTakenPop/Frame/Buttons1"));
        app.Advance(1.5);
        app.Use();
        BoardViewController::instance->stepHook = nullptr;
        EXPECT_EQ(Shown(), nullptr);
        EXPECT_NE(std::find(steps.begin(), steps.end(), "AnimateBoardTiles"), steps.end());
        // Leaves the game view, so the next case opens it afresh and loads its own queued reply.
        ViewsManager::instance->BackView();
        app.Advance(1);
    }
}

TEST_F(RealTimeEventsTest, ATurnElsewhereUpdatesTheRecordsWithoutAPopup) {
    // In the main view the list is refreshed; in another view (here the welcome view) nothing
    // is shown at all.
    for (const bool mainView : {false, true}) {
        SCOPED_TRACE(mainView ? "main view" : "welcome view");
        if (mainView) {
            ASSERT_NO_FATAL_FAILURE(OpenMainView());
        } else {
            KnowMatch();
        }
        // Both branches start from zero here, so the single refresh expected in the main view
        // belongs to the pushed event.
        listRefreshes = 0;
        Push(Frame("SUBMIT_TURN", "m1", Status("2")));
        EXPECT_EQ(Shown(), nullptr);
        EXPECT_EQ(Open().whosTurn, "me");
        EXPECT_EQ(Open().newTiles, Strings{});  // a pass lays nothing, whatever the event lists
        EXPECT_EQ(Games()[0].nextPlayer, "me");
        EXPECT_EQ(Games()[0].lastMove, "2");
        EXPECT_EQ(listRefreshes, mainView ? 1 : 0);
    }
}

TEST_F(RealTimeEventsTest, AnEventForAMatchNotOpenAddsASummaryOnlyWhenItCan) {
    struct Case {
        const char* what;
        const char* operation;
        Json status;
        bool added;
    };
    // Each variant changes one thing in an otherwise usable status, so a case that adds nothing
    // points to that one cause. The "invite" state blocks the summary for a turn just as for an
    // update.
    Json accepted = Status("0");
    Json invite = Status("0");
    invite["gameState"] = "invite";
    Json ownerless = Status("1");
    ownerless.erase("owner");
    Json mine = Status("4");
    mine["deletedBy"] = "me";
    const Case cases[] = {
        {"accepted", "UPDATE_SUMMARY", accepted, true},
        {"a turn", "SUBMIT_TURN", Status("1"), true},
        {"not accepted yet", "UPDATE_SUMMARY", invite, false},
        {"an invitation's turn", "SUBMIT_TURN", invite, false},
        {"no owner", "SUBMIT_TURN", ownerless, false},
        {"deleted by me", "COMPLETE_MATCH", mine, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(OpenMainView());
        // A copy, because Open refers to the live match. An event for "m2" must leave every
        // compared field of "m1" as it was.
        const core::Game before = Open();
        Push(Frame(c.operation, "m2", c.status));
        EXPECT_EQ(Open(), before);
        // OpenMainView puts the list back to "m1" alone in each round, so the size is 2 when "m2"
        // was added and 1 when it was not.
        ASSERT_EQ(Games().size(), c.added ? 2u : 1u);
        EXPECT_EQ(Shown(), nullptr);
        // The refresh is asked for once even when the event adds no entry.
        EXPECT_EQ(listRefreshes, 1);
        if (!c.added) continue;
        // This refers to an element of the live vector. All its fields are read before the next
        // Push, which could grow the vector and leave the reference dangling.
        const core::GameSmall& added = Games()[1];
        EXPECT_EQ(added.challengeId, "m2");
        EXPECT_EQ(added.ownerId, "opp");
        EXPECT_EQ(added.oppId, "opp");
        EXPECT_EQ(added.oppName, "Olga");
        EXPECT_EQ(added.oppCountry, "DK");
        EXPECT_EQ(added.oppLanguage, "da");
        EXPECT_EQ(added.oppImage, "olga.png");
        EXPECT_EQ(added.nextPlayer, "me");
        EXPECT_EQ(added.status, "open");
        EXPECT_TRUE(added.isRunning);
        // The same event again finds it listed.
        Push(Frame(c.operation, "m2", c.status));
        EXPECT_EQ(Games().size(), 2u);
    }
}

TEST_F(RealTimeEventsTest, AnInvitationFromAnotherPlayerIsListed) {
    ASSERT_NO_FATAL_FAILURE(OpenMainView());
    Json invite = Status("0");
    invite["gameState"] = "invite";
    // The sender is the user herself, so the event only echoes her own invitation and must not be
    // listed as one she received.
    Push(Frame("CREATE_MATCH", "m3", invite, {{"id", "me"}, {"name", "Mia"}}));
    EXPECT_TRUE(DataManager::instance->invitesList.empty());
    EXPECT_EQ(inviteRefreshes, 0);

    Push(Frame("CREATE_MATCH", "m3", invite, {{"id", "opp"}, {"name", "Olga"}}));
    Push(Frame("CREATE_MATCH", "m3", invite, {{"id", "opp"}, {"name", "Olga"}}));  // once per match
    ASSERT_EQ(DataManager::instance->invitesList.size(), 1u);
    const InvitesData& got = DataManager::instance->invitesList[0];
    EXPECT_EQ(got.gameId, "m3");
    EXPECT_EQ(got.matchId, "m3");
    EXPECT_EQ(got.ownerId, "opp");
    EXPECT_EQ(got.version, 1);
    ASSERT_EQ(got.players.size(), 2u);
    // The inviter is taken from "from", which has no picture here, so the picture stays empty
    // although the status carries "olga.png". The second player comes from thisUser, hence
    // "mia.png" where the status has an empty picture.
    EXPECT_EQ(got.players[0], (InvitesPlayer{"opp", "Olga", ""}));
    EXPECT_EQ(got.players[1], (InvitesPlayer{"me", "Mia", "mia.png"}));
    // The repeated event neither adds an entry nor asks for another refresh.
    EXPECT_EQ(inviteRefreshes, 1);
    EXPECT_EQ(Games().size(), 1u);  // an invitation is no match of the list yet
}

TEST_F(RealTimeEventsTest, AForfeitInTheOpenGameViewIsAnnounced) {
    ASSERT_NO_FATAL_FAILURE(OpenGameView());
    Json status = Status("4", "retiredLost");
    status["deletedBy"] = "opp";
    Push(Frame("COMPLETE_MATCH", "m1", status));
    // One popup with the news, OK and a rematch (not "Delete game", which would delete the won
    // match), and no second one with the same news.
    const PopupData* pop = Shown();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->headLine, "Olga has forfeited");
    EXPECT_EQ(pop->content, "Olga has forfeited the game. You win!");
    EXPECT_EQ(pop->buttons, (Strings{"Rematch", "OK"}));
    PopupManager::instance->ClosePop();
    app.Advance(1);
    EXPECT_EQ(Shown(), nullptr);

    // A forfeit in another match offers nothing here: its button would delete the open one.
    Push(Frame("COMPLETE_MATCH", "m9", status));
    EXPECT_EQ(Shown(), nullptr);
}

TEST_F(RealTimeEventsTest, FramesTheClientCannotUseChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(OpenMainView());
    // These three are well-formed JSON with one member of the wrong type: a number among the
    // rack's strings, a text where the player's object belongs, and a number where a text belongs.
    Json wrongRack = Status("1");
    wrongRack["playerTiles"]["me"] = Json::array({"0,1,3,10", 7});
    Json wrongStats = Status("1");
    wrongStats["playerStats"]["opp"] = "Olga";
    Json wrongText = Status("1");
    wrongText["nextPlayer"] = 12;
    const std::string frames[] = {
        "not json",
        "[1,2]",
        R"({"service":"asyncMatch","operation":"SUBMIT_TURN"})",
        R"({"service":"asyncMatch","operation":"SUBMIT_TURN","data":"m1"})",
        R"({"service":"asyncMatch","operation":"SUBMIT_TURN","data":{"matchId":"m1"}})",
        R"({"service":"asyncMatch","operation":"SUBMIT_TURN","data":{"matchId":"m1","status":[]}})",
        Frame("SUBMIT_TURN", "", Status("1")),
        Frame("SUBMIT_TURN", "m1", wrongRack),
        Frame("SUBMIT_TURN", "m1", wrongStats),
        Frame("SUBMIT_TURN", "m1", wrongText),
        Frame("SOMETHING_ELSE", "m1", Status("1")),
        Frame("CREATE_MATCH", "m4", Status("0"), {{"id", 5}}),
    };
    // Whole records are copied and compared, so a frame that is applied halfway fails too, for
    // example one that sets the turn before it trips over the rack.
    const core::Game open = Open();
    const std::vector<core::GameSmall> games = Games();
    for (const std::string& frame : frames) {
        SCOPED_TRACE(frame.substr(0, 80));
        Push(frame);
        EXPECT_EQ(Open(), open);
        EXPECT_EQ(Games(), games);
        EXPECT_TRUE(DataManager::instance->invitesList.empty());
        EXPECT_EQ(Shown(), nullptr);
    }
    // The channel still works.
    Push(Frame("SUBMIT_TURN", "m1", Status("1")));
    // The turn was still "opp" after all the unusable frames, so "me" proves this last one was
    // handled.
    EXPECT_EQ(Open().whosTurn, "me");
}

TEST_F(RealTimeEventsTest, AChannelThatWentOffIsEnabledAgainByThePeriodicCheck) {
    app.Use();
    BrainCloudInterface* bc = BrainCloudInterface::instance;
    cloud::FakeBackendClient& fake = app.fake();
    ASSERT_TRUE(bc->isRTTEnabled);

    // Dropped for good by the library; the next check enables it, and the match callback is
    // registered again.
    fake.DropRTT();
    app.Frames(1);
    EXPECT_FALSE(bc->isRTTEnabled);
    // Empties the call log after the drop, so the counts below start at zero. The one queued
    // failure is used up by the first attempt, and the second gets the fake's normal answer.
    fake.ClearCalls();
    fake.QueueReply("EnableRTT", Reply::Failure(900, 90001, "refused"));
    // The two waits, 5.2 s and then 5 s, each cover one periodic check, which is why the count
    // goes from 1 to 2.
    app.Advance(5.2);
    EXPECT_EQ(fake.CallsOf("EnableRTT").size(), 1u);
    // That opening failed too: the check after it tries again.
    EXPECT_FALSE(bc->isRTTEnabled);
    app.Advance(5);
    EXPECT_EQ(fake.CallsOf("EnableRTT").size(), 2u);
    EXPECT_TRUE(bc->isRTTEnabled);
    EXPECT_TRUE(fake.rttEnabled);
    // One registration for two attempts: the failed opening registers nothing.
    EXPECT_EQ(fake.CallsOf("RegisterRTTAsyncMatchCallback").size(), 1u);
    // The match is set up only now, and the event that follows shows that the newly registered
    // callback really delivers.
    KnowMatch();
    Push(Frame("SUBMIT_TURN", "m1", Status("1")));
    EXPECT_EQ(Open().whosTurn, "me");

    // A drop the library mends keeps it on; the games list is read again, since the match
    // events sent meanwhile are lost.
    fake.ClearCalls();
    fake.ReopenRTT();
    app.Frames(2);
    EXPECT_TRUE(bc->isRTTEnabled);
    ASSERT_EQ(fake.CallsOf("RunScript").size(), 1u);
    EXPECT_EQ(fake.CallsOf("RunScript")[0].args[0], "read/getPlayerGames2023");

    // The background closes it; the foreground opens it again.
    app.app().engine().SetPaused(true);
    // Checked without running a frame: pausing closes the channel at once, whereas after resuming
    // it takes a few frames to open.
    EXPECT_FALSE(bc->isRTTEnabled);
    EXPECT_FALSE(fake.rttEnabled);
    app.app().engine().SetPaused(false);
    app.Frames(2);
    EXPECT_TRUE(bc->isRTTEnabled);
    EXPECT_TRUE(fake.rttEnabled);
}

// The turn-taken popup as the player sees it when the move arrives in the open game view.
// QUIBBIX_SCREENSHOT_DIR=docs/screenshots build/tests/client/backend/backend_tests
//   --gtest_also_run_disabled_tests --gtest_filter='RealTimeEventsTest.DISABLED_Screenshots'
TEST_F(RealTimeEventsTest, DISABLED_Screenshots) {
    const char* dir = std::getenv("QUIBBIX_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "QUIBBIX_SCREENSHOT_DIR not set";
    for (const std::string lang : {"en", "de"}) {
        for (int scheme : {0, 1}) {
            app.Use();
            // Language and colours are changed before the game view opens, so both the view and
            // the popup are built with them.
            LanguageManager::instance->ChangeLanguage(lang);
            device::Preferences::current->SetInt("colorScheme", scheme);
            ColorChanger::ColorModeChanged();
            ASSERT_NO_FATAL_FAILURE(OpenGameView());
            Push(Frame("SUBMIT_TURN", "m1", Status("1")));
            app.Advance(1);
            app.Use();
            const std::string name = std::string(dir) + "/game-turn-taken-" + lang + (scheme ? "-dark" : "-light") + ".png";
            // The decimals matter: with whole numbers the division would give 0 instead of about
            // 0.70.
            EXPECT_TRUE(app.app().SaveScreenshot(name, 450.0 / 640.0));
            PopupManager::instance->ClosePop();
            ViewsManager::instance->BackView();
            app.Advance(1);
        }
    }
}

}  // namespace
