// The games-list, game-data, turn, random-game, invitation, friends, search, leaderboard and
// chat handlers on replies of the real service (recorded by RecordedGameRepliesTest), varied
// member by member, replayed through the gateway and the fake client.

#include "ReplyFixtures.h"

#include "client/backend/BCConfig.h"
#include "client/backend/BrainCloudInterface.h"
#include "client/backend/ChatMessagesHandler.h"
#include "client/backend/DataManager.h"
#include "client/backend/FriendData.h"
#include "client/backend/GameDataHandler.h"
#include "client/backend/GetFriendsListHandler.h"
#include "client/backend/GetLeaderboardHandler.h"
#include "client/backend/GetPlayerGamesHandler.h"
#include "client/backend/InvitesHandler.h"
#include "client/backend/RandomGameHandler.h"
#include "client/backend/SearchData.h"
#include "client/backend/SearchPlayersListHandler.h"
#include "client/backend/TakeTurnHandler.h"
#include "client/game/GameManager.h"
#include "client/lobby/LobbyNotices.h"
#include "client/push/PushManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/ViewsManager.h"
#include "client/text/LanguageManager.h"
#include "platform/cloud/FakeBackendClient.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>

namespace {

using cloud::FakeBackendClient;
using Json = nlohmann::ordered_json;

// Does its work in the constructor so that it can be the fixture's first member: members are built
// in declaration order, so the resource root is set before the engine, the scene and the language
// manager exist.
struct ResourceRoot {
    ResourceRoot() { ui::Resources::SetRoot(QUIBBIX_RESOURCE_DIR); }
};

// Records every raise of one handler event while the test runs.
class EventLog {
public:
    // The subscription captures this, so a log has to stay where it was built; a copy or a move
    // would leave the event calling the old object. Build it before the reply is delivered,
    // because earlier raises are not seen.
    explicit EventLog(ResponseEvent& event) : event_(event) {
        // Stores a copy of each raise's data, so that tests can look at it after the handler has
        // returned. The text argument is ignored.
        token_ = event.Subscribe([this](std::string_view, const ResponseData& data) { raised.push_back(data); });
    }
    // The handler events are reached through their classes and outlive a test. Without this step a
    // later raise would push into a destroyed vector. It also lets a loop build a new log for each
    // case and count from zero.
    ~EventLog() { event_.Unsubscribe(token_); }
    std::vector<ResponseData> raised;

private:
    ResponseEvent& event_;
    ResponseEvent::Token token_ = 0;
};

// A test queues a reply text, calls the script through the gateway and steps the engine; the
// handler for that script then changes the store, opens popups or raises its event. No test hands
// a manager or the store to a handler, so the tests work through side effects on the objects built
// here.
class HandlersTest : public ::testing::Test {
protected:
    HandlersTest() {
        auto* managers = ui::UIObject::Create("Managers", scene.root());
        popups = managers->AddComponent<PopupManager>();
        popups->basicPop = ui::UIObject::Create("BasicPop", scene.root());
        game = managers->AddChild("GameManager")->AddComponent<GameManager>();
        push = managers->AddChild("PushManager")->AddComponent<PushManager>();
        views = managers->AddChild("ViewsManager")->AddComponent<ViewsManager>();
        for (const char* name : {"MainView", "BoardView", "MainAdminView"}) viewObjects[name] = ui::UIObject::Create(name, scene.root());
        // The client gets the engine's queue, so its answers belong to engine frames that the test
        // steps itself.
        auto client = std::make_unique<FakeBackendClient>(engine.Queue());
        // Keep the raw pointer before the move below: ownership passes to the config, and the
        // tests still need the fake to queue replies. It is valid as long as config lives.
        fake = client.get();
        config = std::make_unique<BCConfig>(std::move(client), cloud::Settings{});
        gateway = std::make_unique<BrainCloudInterface>(config.get());
        // Texts are read through LanguageManager::TEXT, which does not belong to one fixture.
        // Setting English here keeps a test that switched to German from affecting the next one.
        language.ChangeLanguage("en");
        // The view decides what the games-list handler does with a reply, so every test starts
        // from MainView and switches only where it means to. viewObjects must be filled by now.
        ShowView("MainView");
    }
    // Both hooks are static and tests point them at their own locals: a vector in the admin test,
    // a lambda with captured references in the random-game test. The destructor also runs after a
    // failed ASSERT has left the test early, so neither hook outlives what it refers to.
    ~HandlersTest() override {
        GetPlayerGamesHandler::adminReturnList = nullptr;
        RandomGameHandler::refreshListDelay = nullptr;
    }

    // Returns the reply by value, so a test can change its copy without touching another test's or
    // another case's data.
    static Json Recorded(const std::string& name) { return fixtures::Reply(name); }
    // Gives a reference into the reply, so edits made through it are part of what Deliver sends.
    // It needs a mutable reply; tests that hold a const one spell out the path. On a mutable
    // object, operator[] adds a missing member as null, so use erase to take a member away.
    static Json& R(Json& reply) { return reply["data"]["response"]; }
    static std::string Id(const Json& value) { return value.get<std::string>(); }

    // The reply is queued before the call so that the call finds it, and one frame is stepped so
    // that the handler has run when this returns. The reply travels as dumped text: changing the
    // Json afterwards has no effect until it is delivered again. The request carries no data, so
    // tests that need request members make the call themselves.
    void Deliver(const std::string& script, const Json& reply) {
        fake->QueueScriptReply(script, FakeBackendClient::Reply::Success(reply.dump()));
        BrainCloudInterface::CallCloudScript(script, {});
        engine.StepFrame();
    }

    // The popup on screen after the popups' delays.
    std::optional<PopupData> Popup() {
        // The clock is virtual, so this passes engine time without a real wait. The result is a
        // copy and stays usable after the popup is closed; nullopt means that no popup came up.
        engine.Advance(1);
        if (const PopupData* shown = popups->CurrentData()) return *shown;
        return std::nullopt;
    }

    // Only the active view's name matters to the handlers.
    void ShowView(const std::string& name) { views->activeView = viewObjects.at(name); }

    // Fills in the id and the name and leaves the other members at their defaults. The name
    // appears in the push text of an invitation, and the id tells which player of an accepted game
    // is the opponent.
    void SignInAs(const std::string& id, const std::string& name) {
        PlayerData user;
        user.userId = id;
        user.userName = name;
        store.thisUser = user;
    }

    ResourceRoot root;
    engine::Engine engine{engine::Engine::Clock::Virtual};
    ui::Scene scene{engine};
    // These component pointers come from AddComponent and are never deleted by the fixture.
    PopupManager* popups = nullptr;
    GameManager* game = nullptr;
    PushManager* push = nullptr;
    FakeBackendClient* fake = nullptr;
    // Declared after engine and before gateway on purpose. Destruction runs backwards, so the
    // gateway goes first, then the config with the client it owns, and the engine whose queue that
    // client was given goes last.
    std::unique_ptr<BCConfig> config;
    std::unique_ptr<BrainCloudInterface> gateway;
    LanguageManager language;
    ViewsManager* views = nullptr;
    std::map<std::string, ui::UIObject*> viewObjects;
    DataManager store;
    LobbyNotices notices;  // the lobby's popups for the random match and the invitation sent
};

// A minimal entry: challengeId is what the duplicate check of an accepted game compares, and
// oppName serves as a label that shows which entries survived.
GameSmall Listed(const std::string& id, const std::string& oppName) {
    GameSmall game;
    game.challengeId = id;
    game.oppName = oppName;
    return game;
}

// --- The games list -------------------------------------------------------------------------

struct GamesListCase {
    const char* name;
    const char* fixture;
    std::string activeView;
    // Gets the response part of the reply, not the whole of it. Null leaves the recording as it
    // is.
    std::function<void(Json& r)> vary;
    std::vector<std::string> expectedOppNames;  // gamesList afterwards, in order
    // Each case starts with two invitations, so 2 means the list was left alone, while 0 and 1
    // mean it was replaced.
    std::size_t expectedInvites;
    bool raised;
};

TEST_F(HandlersTest, GamesListReplyReplacesBothListsAndTellsTheListeners) {
    // Together the cases fix the order of work. Without a games member even "Old" stays, so that
    // check comes before the clearing. With a badly typed game the list is empty but both
    // invitations remain, so games are cleared and read before invitations are touched. Without an
    // invitations member the games are already refilled with "Bob", and no event follows.
    const std::vector<GamesListCase> cases = {
        {"the recorded active game", "player-games-active", "MainView", nullptr, {"Bob"}, 0, true},
        {"the recorded invitation", "player-games-invited", "MainView", nullptr, {}, 1, true},
        {"the same game twice keeps the first",
         "player-games-active",
         "MainView",
         [](Json& r) {
             // A separate copy with the same identity and another opponent name, so the result
             // shows which of the two was kept: "Bob" is the first, "Bob again" would be the
             // second.
             Json second = r["@activeGames"][0];
             second["oppName"] = "Bob again";
             r["@activeGames"].push_back(second);
         },
         {"Bob"},
         0,
         true},
        {"the board view refreshes the lists and hears nothing", "player-games-active", "BoardView", nullptr, {"Bob"}, 0,
         false},
        {"no invitations member: games refilled, invitations kept, no event",
         "player-games-active",
         "MainView",
         [](Json& r) { r.erase("@invitedGames"); },
         {"Bob"},
         2,
         false},
        {"no games member: nothing changes", "player-games-active", "MainView", [](Json& r) { r.erase("@activeGames"); },
         {"Old"}, 2, false},
        {"a game member of the wrong type: nothing is kept after the list was cleared",
         "player-games-active",
         "MainView",
         [](Json& r) { r["@activeGames"][0]["played"] = "many"; },
         {},
         2,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeds both lists with entries that no recording contains, which makes "replaced",
        // "emptied" and "untouched" three different results.
        store.gamesList = {Listed("old", "Old")};
        store.invitesList = {InvitesData{}, InvitesData{}};
        ShowView(c.activeView);
        Json reply = Recorded(c.fixture);
        if (c.vary) c.vary(R(reply));
        EventLog log(GetPlayerGamesHandler::onGetPlayerGamesaResponse);

        Deliver("read/getPlayerGames2023", reply);

        std::vector<std::string> names;
        // oppName is optional; a game without one shows up as "?" in the comparison instead of
        // throwing.
        for (const auto& g : store.gamesList) names.push_back(g.oppName.value_or("?"));
        EXPECT_EQ(names, c.expectedOppNames);
        EXPECT_EQ(store.invitesList.size(), c.expectedInvites);
        // ASSERT, not EXPECT, because the lines below read the first raise. A failure here ends
        // the whole test, including the remaining cases.
        ASSERT_EQ(log.raised.size(), c.raised ? 1u : 0u);
        if (c.raised) {
            const ResponseData& data = log.raised[0];
            EXPECT_FALSE(data.hasErrors);
            EXPECT_EQ(data.responseData, "refresh");
            // Listeners read this array by position and type: an empty any, then true, then false.
            // any_cast throws when the stored type is not exactly the one asked for.
            ASSERT_EQ(data.dataArray.size(), 3u);
            EXPECT_FALSE(data.dataArray[0].has_value());
            EXPECT_TRUE(std::any_cast<bool>(data.dataArray[1]));
            EXPECT_FALSE(std::any_cast<bool>(data.dataArray[2]));
        }
    }
}

TEST_F(HandlersTest, GameWithoutOwnerIdTakesItsOwner) {
    Json reply = Recorded("player-games-active");
    R(reply)["@activeGames"][0]["ownerId"] = "";
    // The owner gets a value found nowhere else in the reply, so a match can only come from the
    // fallback.
    R(reply)["@activeGames"][0]["owner"] = "the-owner";
    Deliver("read/getPlayerGames2023", reply);
    ASSERT_EQ(store.gamesList.size(), 1u);
    EXPECT_EQ(store.gamesList[0].ownerId, "the-owner");
}

TEST_F(HandlersTest, InvitationRecordsCarryTheirPlayersAndStatus) {
    const Json reply = Recorded("player-games-invited");
    // Ids are compared with the reply itself, so a new recording with other ids needs no change
    // here; names, version and status are fixed values.
    const Json& sent = reply["data"]["response"]["@invitedGames"][0];
    Deliver("read/getPlayerGames2023", reply);
    ASSERT_EQ(store.invitesList.size(), 1u);
    const InvitesData& invite = store.invitesList[0];
    EXPECT_EQ(invite.matchId, Id(sent["matchId"]));
    EXPECT_EQ(invite.gameId, Id(sent["gameId"]));
    EXPECT_EQ(invite.ownerId, Id(sent["ownerId"]));
    EXPECT_EQ(invite.version, 1);
    ASSERT_EQ(invite.players.size(), 2u);
    EXPECT_EQ(invite.players[0].playerName, "Ann");
    EXPECT_EQ(invite.players[1].pictureUrl, "");
    EXPECT_EQ(invite.status.status, "invite");
}

TEST_F(HandlersTest, AdminGamesViewGetsTheGamesAndThePlayersListsStayAsTheyWere) {
    std::vector<GameSmall> adminList = {Listed("stale", "Stale")};
    // In the admin view the handler writes to this list instead of the store. The pointer refers
    // to a local, and the fixture's destructor resets it.
    GetPlayerGamesHandler::adminReturnList = &adminList;
    store.gamesList = {Listed("mine", "Mine")};
    store.invitesList = {InvitesData{}};
    ShowView("MainAdminView");
    Json reply = Recorded("player-games-active");
    R(reply)["@activeGames"].push_back(R(reply)["@activeGames"][0]);  // the admin sees what came
    EventLog log(GetPlayerGamesHandler::onGetPlayerGamesaResponse);

    Deliver("read/getPlayerGames2023", reply);

    // The stale entry is gone and both copies of the game are there: this path replaces the list
    // but does not drop duplicates, unlike the player's own list, where the same game sent twice
    // ends up once.
    ASSERT_EQ(adminList.size(), 2u);
    EXPECT_EQ(adminList[0].oppName, "Bob");
    ASSERT_EQ(store.gamesList.size(), 1u);
    EXPECT_EQ(store.gamesList[0].oppName, "Mine");
    EXPECT_EQ(store.invitesList.size(), 1u);
    EXPECT_EQ(log.raised.size(), 1u);
}

// --- Game data and turns --------------------------------------------------------------------

TEST_F(HandlersTest, GameDataBecomesTheOpenGame) {
    const Json reply = Recorded("game-data");
    EventLog log(GameDataHandler::onGameDataResponse);
    Deliver("read/getGameData", reply);
    // Compares the stored game with the same parser's result, so this line checks that the handler
    // keeps the right part of the reply, not how it is parsed. The opponent's name below makes
    // sure the match was not merely two empty games.
    EXPECT_EQ(game->thisGame, core::GameFromJson(reply["data"]["response"]["@thisMatch"]));
    EXPECT_EQ(game->thisGame.oppName, "Bob");
    EXPECT_EQ(log.raised.size(), 1u);

    Json missing = Recorded("game-data");
    R(missing).erase("@thisMatch");
    Deliver("read/getGameData", missing);
    EXPECT_EQ(log.raised.size(), 1u) << "a reply without the match raises nothing";
}

TEST_F(HandlersTest, StoredTurnIsAnnounced) {
    EventLog log(TakeTurnHandler::onTakeTurnResponse);
    Deliver("update/takeTurn", Recorded("take-turn"));
    ASSERT_EQ(log.raised.size(), 1u);
    // The event is a bare signal; listeners get no values with it.
    EXPECT_TRUE(log.raised[0].dataArray.empty());
}

// --- Random games ---------------------------------------------------------------------------

struct RandomCase {
    const char* name;
    const char* fixture;
    // Applied before the list is prepared, so a listed game is taken from the varied reply.
    std::function<void(Json& r)> vary;
    bool alreadyListed;
    const char* expectedContentKey;  // "" : no popup, no event
    std::size_t expectedGames;
    // Counts calls of the refresh hook, which is expected only when a joined game was really added
    // to the list.
    int expectedRefreshes;
};

TEST_F(HandlersTest, RandomGameAnswersOpenTheirPopupAndListAJoinedGameOnce) {
    language.ChangeLanguage("de");
    // Created and waiting share one text and leave the list alone. A joined game takes the list
    // from 0 to 1 and asks for one refresh; if it was listed already, the list stays at 1 and no
    // refresh is asked for. An unknown action counts as joining, while a missing action or a
    // missing game ends without popup or event. The added "other" member keeps the response from
    // being an empty object.
    const std::vector<RandomCase> cases = {
        {"now waiting", "random-created", nullptr, false, "random_game_created", 0, 0},
        {"already waiting", "random-waiting", nullptr, false, "random_game_created", 0, 0},
        {"joined a new game", "random-joined", nullptr, false, "random_game_joined", 1, 1},
        {"joined a game already listed", "random-joined", nullptr, true, "random_game_joined", 1, 0},
        {"any other action joins", "random-joined", [](Json& r) { r["action"] = "somethingElse"; }, false,
         "random_game_joined", 1, 1},
        {"joined without a game", "random-joined", [](Json& r) { r.erase("game"); }, false, "", 0, 0},
        {"no action", "random-created", [](Json& r) { r.erase("action"); r["other"] = 1; }, false, "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        while (popups->CurrentData()) popups->ClosePop();
        Json reply = Recorded(c.fixture);
        if (c.vary) c.vary(R(reply));
        store.gamesList.clear();
        // Built from the reply's own game, so the handler meets exactly the entry it is about to
        // add.
        if (c.alreadyListed) store.gamesList.push_back(core::GameSmallFromJson(R(reply)["game"]));
        int refreshes = 0;
        // Takes the place of the real refresh: it counts and checks the delay, and no list is
        // fetched. It captures this round's counter by reference, so each round must set it again
        // before delivering.
        RandomGameHandler::refreshListDelay = [&](float delay) {
            EXPECT_FLOAT_EQ(delay, 0.5f);
            ++refreshes;
        };
        EventLog log(RandomGameHandler::onGameRandomGameResponse);

        Deliver("read/getRandomGame", reply);
        const auto popup = Popup();

        EXPECT_EQ(store.gamesList.size(), c.expectedGames);
        EXPECT_EQ(refreshes, c.expectedRefreshes);
        // Tests the first character: an empty key stands for a reply that must show nothing and
        // raise nothing.
        if (*c.expectedContentKey) {
            ASSERT_TRUE(popup);
            // Waiting and joining use the same popup id and headline; only the content tells them
            // apart.
            EXPECT_EQ(popup->id, "waitingRandom");
            EXPECT_EQ(popup->headLine, LanguageManager::TEXT.at("random_game"));
            EXPECT_EQ(popup->content, LanguageManager::TEXT.at(c.expectedContentKey));
            EXPECT_EQ(popup->buttons, std::vector<std::string>{LanguageManager::TEXT.at("ok")});
            EXPECT_EQ(log.raised.size(), 1u);
        } else {
            EXPECT_FALSE(popup);
            EXPECT_TRUE(log.raised.empty());
        }
    }
}

// --- Invitations ----------------------------------------------------------------------------

struct InviteCase {
    const char* name;
    std::function<void(Json& r)> vary;
    std::string expectedOppTable;  // the language file the push text comes from
    std::vector<std::string> expectedTokens;
};

TEST_F(HandlersTest, SentInvitationShowsItsPopupAndPushesInTheInvitedPlayersLanguage) {
    SignInAs("ann-id", "Ann");
    // The language code picks the table of the push text, and "xx" falls back to English. An empty
    // token list still goes to the push manager, with no receivers, and the number 7 arrives as
    // the text "7" instead of spoiling the reply.
    const std::vector<InviteCase> cases = {
        {"the recorded reply (German)", nullptr, "de", {"push-Bob"}},
        {"Danish", [](Json& r) { r["language"] = "da"; }, "da", {"push-Bob"}},
        {"a code that is no interface language", [](Json& r) { r["language"] = "xx"; }, "en", {"push-Bob"}},
        {"no push ids", [](Json& r) { r["tokens"] = Json::array(); }, "de", {}},
        {"a push id that is no text is taken as written", [](Json& r) { r["tokens"] = Json::array({"p1", 7}); },
         "de", {"p1", "7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        while (popups->CurrentData()) popups->ClosePop();
        // Cleared for each case, otherwise the push of the case before could satisfy the check.
        push->lastSent.reset();
        Json reply = Recorded("invite-match");
        if (c.vary) c.vary(R(reply));
        EventLog log(InvitesHandler::onCreatedInviteResponse);

        Deliver("create/inviteMatch", reply);
        const auto popup = Popup();

        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->id, "Invitation_Sent");
        EXPECT_EQ(popup->headLine, "Invitation sent");
        ASSERT_TRUE(push->lastSent);
        EXPECT_EQ(push->lastSent->tokens, c.expectedTokens);
        // Loads the invited player's table directly, because LanguageManager::TEXT holds the
        // sender's language. The popup above stays English while this text may be German or
        // Danish.
        std::string expected = LanguageManager::LoadTable("Lang/" + c.expectedOppTable)->at("invited_you_game");
        // size() counts bytes, and the § sign takes more than one in UTF-8, so the length is
        // measured, not written as a number. If the text had no placeholder, find would give npos
        // and replace would throw, which fails the test.
        expected.replace(expected.find("§_USERNAME_§"), std::string("§_USERNAME_§").size(), "Ann");
        EXPECT_EQ(push->lastSent->message, expected);
        ASSERT_EQ(log.raised.size(), 1u);
        EXPECT_EQ(std::any_cast<std::vector<std::string>>(log.raised[0].dataArray.at(0)), c.expectedTokens);
    }
}

TEST_F(HandlersTest, InvitationReplyWithoutLanguageSendsNothing) {
    Json reply = Recorded("invite-match");
    R(reply).erase("language");
    EventLog log(InvitesHandler::onCreatedInviteResponse);
    Deliver("create/inviteMatch", reply);
    // Popup() lets time pass first, so a popup that is merely delayed would be caught too.
    EXPECT_FALSE(Popup());
    EXPECT_FALSE(push->lastSent);
    EXPECT_TRUE(log.raised.empty());
}

// Starts each test with one recorded invitation in the store, chosen as the current one, and with
// the invited player signed in.
class AcceptTest : public HandlersTest {
protected:
    AcceptTest() {
        Deliver("read/getPlayerGames2023", Recorded("player-games-invited"));
        // at(0) throws when the delivery above stored no invitation, so the tests do not go on
        // with a wrong starting state.
        store.currInvite = store.invitesList.at(0);
        // Held by value: the recorded reply is a temporary that is gone at the end of this
        // statement, and a reference into it would dangle.
        const Json invite = Recorded("player-games-invited")["data"]["response"]["@invitedGames"][0];
        annId = Id(invite["players"][0]["playerId"]);
        bobId = Id(invite["players"][1]["playerId"]);
        // Bob is the invited player, so the game built from the accepted invitation must show Ann
        // as both owner and opponent.
        SignInAs(bobId, "Bob");
    }
    std::string annId, bobId;
};

TEST_F(AcceptTest, AcceptedInvitationLeavesTheListAndBecomesAGame) {
    EventLog log(InvitesHandler::onAcceptInviteResponse);
    const Json reply = Recorded("accept-invite");
    Deliver("update/acceptInvite", reply);

    EXPECT_TRUE(store.invitesList.empty());
    ASSERT_EQ(store.gamesList.size(), 1u);
    const GameSmall& g = store.gamesList[0];
    const Json& accepted = reply["data"]["response"]["@acceptedGame"];
    // The match id becomes the game's challengeId, the same key by which a game already in the
    // list is recognised.
    EXPECT_EQ(g.challengeId, Id(reply["data"]["response"]["@matchId"]));
    EXPECT_EQ(g.ownerId, annId);
    EXPECT_EQ(g.owner, annId);
    EXPECT_EQ(g.oppId, annId);
    EXPECT_EQ(g.oppName, "Ann");
    EXPECT_EQ(g.oppCountry, "DK");
    EXPECT_EQ(g.oppLanguage, "en");
    EXPECT_EQ(g.oppImage, "");
    EXPECT_EQ(g.status, "open");
    EXPECT_TRUE(g.isRunning);
    EXPECT_FALSE(g.deleted);
    EXPECT_EQ(g.deletedBy, "");
    EXPECT_EQ(g.lastMove, Id(accepted["lastMove"]));
    EXPECT_EQ(g.nextPlayer, Id(accepted["nextPlayer"]));
    EXPECT_EQ(g.nextTurn, Id(accepted["nextTurn"]));
    ASSERT_EQ(log.raised.size(), 1u);
    EXPECT_TRUE(log.raised[0].dataArray.empty());
}

TEST_F(AcceptTest, AcceptingAGameAlreadyListedAddsNoSecondEntry) {
    const Json reply = Recorded("accept-invite");
    // Puts the match in the list under its own id beforehand. The invitation must still go, and
    // the list must stay at one entry.
    store.gamesList = {Listed(Id(reply["data"]["response"]["@matchId"]), "Ann")};
    Deliver("update/acceptInvite", reply);
    EXPECT_TRUE(store.invitesList.empty());
    EXPECT_EQ(store.gamesList.size(), 1u);
}

TEST_F(AcceptTest, AcceptReplyMissingTheOwnersStatsChangesNothing) {
    Json reply = Recorded("accept-invite");
    // Removes one player's stats from an otherwise complete reply. That both lists stay as they
    // were shows that the stats are needed before either list is changed; a handler that removed
    // the invitation first would fail here.
    R(reply)["@acceptedGame"]["playerStats"].erase(annId);
    EventLog log(InvitesHandler::onAcceptInviteResponse);
    Deliver("update/acceptInvite", reply);
    EXPECT_EQ(store.invitesList.size(), 1u);
    EXPECT_TRUE(store.gamesList.empty());
    EXPECT_TRUE(log.raised.empty());
}

TEST_F(AcceptTest, RejectedInvitationLeavesTheList) {
    EventLog log(InvitesHandler::onRejectInviteResponse);
    // A hand-made reply whose response is an empty object. It names no match, so which invitation
    // goes can only follow from what the client already holds.
    Deliver("update/rejectInvite", Json{{"data", {{"response", Json::object()}}}});
    EXPECT_TRUE(store.invitesList.empty());
    EXPECT_EQ(log.raised.size(), 1u);
}

// --- Friends and search ---------------------------------------------------------------------

TEST_F(HandlersTest, FriendsAndSearchHitsArriveAsLists) {
    EventLog friendsLog(GetFriendsListHandler::onGetFriendsResponse);
    EventLog searchLog(SearchPlayersListHandler::onSearchPlayersResponse);
    Deliver("read/getFriendsList", Recorded("friends"));
    Deliver("read/searchPlayers", Recorded("search-players"));
    ASSERT_EQ(friendsLog.raised.size(), 1u);
    ASSERT_EQ(searchLog.raised.size(), 1u);
    const auto friends = std::any_cast<std::vector<FriendData>>(friendsLog.raised[0].dataArray.at(0));
    const auto hits = std::any_cast<std::vector<SearchData>>(searchLog.raised[0].dataArray.at(0));
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0].name, "Bob");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].profileName, "Bob");
    // The same player comes through two different scripts, so both replies must yield the same
    // profile id.
    EXPECT_EQ(hits[0].profileId, friends[0].profileId);

    Json noFriends = Recorded("friends");
    // Here the response has a "data" member of its own, so the list sits one level deeper than R()
    // reaches.
    R(noFriends)["data"]["friends"] = Json::array();
    Json noHits = Recorded("search-players");
    R(noHits)["data"]["matches"] = Json::array();
    R(noHits)["data"].erase("matches");
    Deliver("read/getFriendsList", noFriends);
    Deliver("read/searchPlayers", noHits);
    // An empty friends list is a valid answer and is announced, taking the count from 1 to 2. A
    // search reply without its list is dropped, so that count stays at 1.
    ASSERT_EQ(friendsLog.raised.size(), 2u);
    EXPECT_TRUE(std::any_cast<std::vector<FriendData>>(friendsLog.raised[1].dataArray.at(0)).empty());
    EXPECT_EQ(searchLog.raised.size(), 1u) << "a search reply without its list raises nothing";
}

// --- Leaderboards ---------------------------------------------------------------------------

struct BoardCase {
    const char* name;
    std::function<void(Json& r)> vary;
    bool raised;
    // The player's own values, read from "@personal2"; the score can be negative.
    std::int32_t score, rank;
    // Row counts of "@top100" and "@personal".
    std::size_t top, personal;
};

TEST_F(HandlersTest, LeaderboardRowsFollowTheirNullRules) {
    // The return type is spelled out because plain deduction would return a copy, and the changes
    // below would never reach the reply.
    auto row0 = [](Json& r) -> Json& { return r["@top100"]["data"]["leaderboard"][0]; };
    // A missing own row is allowed and gives score 0 and rank 0 with both boards intact. A rank
    // sent as text, a row without data or a missing personal board rejects the whole reply.
    const std::vector<BoardCase> cases = {
        {"the recorded boards", nullptr, true, -50, 2, 2, 2},
        {"no own row", [](Json& r) { r["@personal2"]["data"]["leaderboard"] = Json::array(); }, true, 0, 0, 2, 2},
        {"a rank that is no integer", [&](Json& r) { row0(r)["rank"] = "1"; }, false, 0, 0, 0, 0},
        {"a row without data", [&](Json& r) { row0(r).erase("data"); }, false, 0, 0, 0, 0},
        {"no personal board", [](Json& r) { r.erase("@personal"); }, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The leads are kept from fetch to fetch, so without this the rejected cases would find
        // the rows of the first case.
        store.leads.clear();
        Json reply = Recorded("leaderboard");
        if (c.vary) c.vary(R(reply));
        EventLog log(GetLeaderboardHandler::onGetLeaderboardResponse);
        Deliver("read/getLeaderboard", reply);
        ASSERT_EQ(log.raised.size(), c.raised ? 1u : 0u);
        if (!c.raised) {
            // Without the personal board the top rows are fine, yet none is stored: the leads are
            // filled only once the whole reply has been read.
            EXPECT_TRUE(store.leads.empty());
            continue;
        }
        const auto& array = log.raised[0].dataArray;
        ASSERT_EQ(array.size(), 5u);
        EXPECT_EQ(std::any_cast<std::string>(array[4]), "");  // no board id in the request
        EXPECT_EQ(std::any_cast<std::vector<LeaderboardData>>(array[0]).size(), c.top);
        EXPECT_EQ(std::any_cast<std::vector<LeaderboardData>>(array[1]).size(), c.personal);
        EXPECT_EQ(std::any_cast<std::int32_t>(array[2]), c.score);
        EXPECT_EQ(std::any_cast<std::int32_t>(array[3]), c.rank);
        EXPECT_EQ(store.leads.size(), c.top);
    }
}

TEST_F(HandlersTest, LeaderboardRowFields) {
    Json reply = Recorded("leaderboard");
    // A reference into the reply, so the nulls set below are delivered. Row 0 stays as recorded
    // for comparison.
    Json& row = R(reply)["@top100"]["data"]["leaderboard"][1];
    row["pictureUrl"] = nullptr;
    row["data"]["country"] = nullptr;
    row["name"] = nullptr;
    EventLog log(GetLeaderboardHandler::onGetLeaderboardResponse);
    Deliver("read/getLeaderboard", reply);
    ASSERT_EQ(log.raised.size(), 1u);
    const auto top = std::any_cast<std::vector<LeaderboardData>>(log.raised[0].dataArray[0]);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].name, "Bob");
    EXPECT_EQ(top[0].score, 50);
    EXPECT_EQ(top[0].rank, 1);
    EXPECT_EQ(top[0].country, "DE");
    EXPECT_EQ(top[1].pictureUrl, "");
    // Null is treated differently by member: country stays absent, while picture and name become
    // empty text. None of them rejects the reply.
    EXPECT_FALSE(top[1].country.has_value());
    EXPECT_EQ(top[1].name, "");
}

// The store keeps the newest top-100 row of each player instead of growing with every fetch.
TEST_F(HandlersTest, TheLeadsKeepTheNewestRowOfEachPlayer) {
    Json reply = Recorded("leaderboard");
    Deliver("read/getLeaderboard", reply);
    Json& first = R(reply)["@top100"]["data"]["leaderboard"][0];
    first["score"] = 75;
    // The key under which the row is stored, taken from the reply so that the test does not depend
    // on a recorded id.
    const std::string id = first["playerId"];
    Deliver("read/getLeaderboard", reply);
    Deliver("read/getLeaderboard", reply);
    // Three fetches of two rows each leave two entries, not six, and the changed player's score
    // has gone from 50 to 75.
    ASSERT_EQ(store.leads.size(), 2u);
    EXPECT_EQ(store.leads.at(id).score, 75);
}

// The reply names the board its request asked for, and a failed fetch reaches the view too
// (with the board), so its indicator does not wait for ever.
TEST_F(HandlersTest, LeaderboardEventsNameTheirBoardAndAFailureIsRaised) {
    EventLog log(GetLeaderboardHandler::onGetLeaderboardResponse);
    // Deliver does not fit here: it sends no request data and queues only successes. Each reply is
    // queued right before its own call, so the success belongs to "weekRank" and the failure to
    // "dayRank".
    fake->QueueScriptReply("read/getLeaderboard", FakeBackendClient::Reply::Success(Recorded("leaderboard").dump()));
    BrainCloudInterface::CallCloudScript("read/getLeaderboard", CloudScriptData{{"leaderboardId", "weekRank"}});
    fake->QueueScriptReply("read/getLeaderboard", FakeBackendClient::Reply::Failure(500, 40001, "down"));
    BrainCloudInterface::CallCloudScript("read/getLeaderboard", CloudScriptData{{"leaderboardId", "dayRank"}});
    // One frame is enough for both answers. Two requests are open at once, so each must remember
    // its own board; a single "last requested" value would name "dayRank" twice.
    engine.StepFrame();
    ASSERT_EQ(log.raised.size(), 2u);
    EXPECT_FALSE(log.raised[0].hasErrors);
    EXPECT_EQ(std::any_cast<std::string>(log.raised[0].dataArray.at(4)), "weekRank");
    EXPECT_TRUE(log.raised[1].hasErrors);
    EXPECT_EQ(std::any_cast<std::string>(log.raised[1].dataArray.at(4)), "dayRank");
    // Even a failure fills the array in its usual positions, so a listener can cast the rows
    // before it looks at hasErrors.
    EXPECT_TRUE(std::any_cast<std::vector<LeaderboardData>>(log.raised[1].dataArray.at(0)).empty());
}

// --- Chat -----------------------------------------------------------------------------------

TEST_F(HandlersTest, ChatIsSortedBySendingTime) {
    struct Case {
        const char* name;
        std::vector<std::string> sentAt;  // in the reply's order
        std::vector<std::string> expected;  // stored order; empty with raised false
        bool raised;
    };
    // Stamps are text but must be read as numbers, and as wide ones: 1798091406979 is far above
    // 4294967295, the largest unsigned 32-bit value. One unreadable stamp such as "soon" rejects
    // the whole reply, so not even the message with "300" is announced.
    const std::vector<Case> cases = {
        {"out of order", {"300", "100", "200"}, {"100", "200", "300"}, true},
        {"beyond 32 bits", {"1798091406979", "1798091406967"}, {"1798091406967", "1798091406979"}, true},
        {"empty", {}, {}, true},
        {"a stamp that is no number", {"300", "soon"}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A blank message to begin with, so the empty case shows that the old list is replaced and
        // not merely left empty.
        store.allMessages = {ChatMessage{}};
        Json reply = Recorded("all-messages");
        Json messages = Json::array();
        for (const auto& stamp : c.sentAt) {
            // Copies a recorded message so that all other members stay valid and the stamp alone
            // decides the outcome.
            Json message = R(reply)["allMessages"][0];
            message["sentAt"] = stamp;
            message["message"] = "at " + stamp;
            messages.push_back(message);
        }
        R(reply)["allMessages"] = messages;
        EventLog log(ChatMessagesHandler::onChatMessagesResponse);
        Deliver("messages/getAllMessages", reply);
        ASSERT_EQ(log.raised.size(), c.raised ? 1u : 0u);
        // For a rejected reply only the missing event is checked; the stored messages are not
        // compared.
        if (!c.raised) continue;
        std::vector<std::string> stored;
        for (const auto& m : store.allMessages) stored.push_back(m.sentAt);
        EXPECT_EQ(stored, c.expected);
    }
}

TEST_F(HandlersTest, RecordedChatKeepsItsMessages) {
    Deliver("messages/getAllMessages", Recorded("all-messages"));
    // ASSERT guards the access to index 3 below.
    ASSERT_EQ(store.allMessages.size(), 4u);
    EXPECT_EQ(store.allMessages[0].message, "Hi Bob");
    EXPECT_EQ(store.allMessages[3].message, "Sure");
    EXPECT_FALSE(store.allMessages[3].read);
    EXPECT_FALSE(store.allMessages[3].messageId.empty());
}

}  // namespace
