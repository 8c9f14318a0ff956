// The initial-data, create-player and update-user handlers on replies of the real service
// (recorded fixtures, varied member by member), replayed through the gateway and the fake
// client.

#include "ReplyFixtures.h"

#include "client/backend/BCConfig.h"
#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "client/backend/InitialDataHandler.h"
#include "client/backend/UpdateUserHandler.h"
#include "client/shell/AppManager.h"
#include "client/shell/PopupManager.h"
#include "client/scene/PopupLayer.h"
#include "client/shell/Tweens.h"
#include "client/shell/ViewsManager.h"
#include "client/text/LanguageManager.h"
#include "client/tutorial/HowToPlayController.h"
#include "platform/cloud/FakeBackendClient.h"
#include "platform/device/Preferences.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"
#include "platform/ui/Resources.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>

namespace {

using cloud::FakeBackendClient;
using Json = nlohmann::ordered_json;

// Sets the resource directory in a constructor so that it can be done by a fixture member: members
// are initialised in declaration order, so being first puts it ahead of the engine, the scene and
// everything built on them.
struct ResourceRoot {
    ResourceRoot() { ui::Resources::SetRoot(QUIBBIX_RESOURCE_DIR); }
};

// Each test gets a fresh instance, but the preferences pointer, the texts and the response event
// are static and outlive it. The constructor hooks into them and the destructor has to undo each
// one.
class PlayerDataHandlersTest : public ::testing::Test {
protected:
    PlayerDataHandlersTest() {
        // The member is already constructed when this body runs, so code that goes through the
        // static pointer reads and writes this test's own preferences.
        device::Preferences::current = &preferences;
        auto* managers = ui::UIObject::Create("Managers", scene.root());
        app = managers->AddComponent<AppManager>();
        popups = managers->AddComponent<PopupManager>();
        scene::BuildPopupObjects(ui::UIObject::Create("Popups", scene.root()), popups);
        BuildViews();
        auto client = std::make_unique<FakeBackendClient>(engine.Queue());
        // The raw pointer is taken before the move below, since the config owns the client
        // afterwards. It stays usable as long as the config lives, and Deliver queues its replies
        // through it.
        fake = client.get();
        config = std::make_unique<BCConfig>(std::move(client), cloud::Settings{});
        gateway = std::make_unique<BrainCloudInterface>(config.get());
        // The one text loaded here; the test of the update offer expects a button with this label.
        LanguageManager::TEXT = {{"ok", "OK"}};
        // Events are copied into the list so that tests can look at them after the handler has
        // returned. The lambda holds this fixture's address, hence the token kept for the
        // destructor.
        token = InitialDataHandler::onInitialDataResponse.Subscribe(
            [this](std::string_view, const ResponseData& data) { events.push_back(data); });
    }
    // The body runs before any member is destroyed, so the event drops its callback, and the
    // static pointer its target, while both still exist.
    ~PlayerDataHandlersTest() override {
        InitialDataHandler::onInitialDataResponse.Unsubscribe(token);
        LanguageManager::TEXT.clear();
        device::Preferences::current = nullptr;
    }

    // The views manager with the two views the handlers open, on its own object.
    void BuildViews() {
        auto* root = ui::UIObject::Create("Views", scene.root());
        views = root->AddComponent<ViewsManager>();
        views->mobile = root->AddChild("Mobile");
        views->inactiveViewsGrid = root->AddChild("InactiveViews");
        // Both views start in the inactive grid, so a view that becomes active was opened by a
        // handler and not by this setup. Each has a Tweens component with its move switched on,
        // which is why opening takes a moment of engine time.
        for (const char* name : {"MainView", "WelcomeView"}) {
            views->inactiveViewsGrid->AddChild(name)->AddComponent<Tweens>()->move = true;
        }
        views->mainView = views->inactiveViewsGrid->FindChild("MainView");
        views->welcomeView = views->inactiveViewsGrid->FindChild("WelcomeView");
    }
    // An empty name stands for no active view, so a test can compare the opened and the not opened
    // outcome with the same expression.
    std::string ActiveViewName() const { return views->activeView ? views->activeView->name() : ""; }

    // Returns its own copy, so a test may change or erase members without touching what the next
    // test or table row starts from.
    static Json Recorded(const std::string& name) { return fixtures::Reply(name); }
    // A reference into the given reply, valid only while that reply lives and its enclosing
    // objects are not rebuilt. Indexing a mutable Json object creates an absent member, so
    // assigning through it can add as well as replace.
    static Json& R(Json& reply) { return reply["data"]["response"]; }

    // Replays one reply of a script through the gateway, as the service would answer it.
    void Deliver(const std::string& script, const std::string& replyText) {
        // The order matters: the answer is queued first, then the call is made, then one frame
        // runs the engine's queue. When this method returns the handler has run, so tests check
        // the store right away. What waits on a delay still needs engine.Advance.
        fake->QueueScriptReply(script, FakeBackendClient::Reply::Success(replyText));
        BrainCloudInterface::CallCloudScript(script, {{"playerId", std::string("p")}});
        engine.StepFrame();
    }
    // The changed tree is turned back into text, so the handler parses it just as it would parse a
    // reply off the wire.
    void DeliverInitialData(const Json& reply) { Deliver("read/getInitialDataNew", reply.dump()); }

    // The popups on screen after `seconds`, the shown one first.
    std::vector<PopupData> PopupsAfter(double seconds) {
        // This moves the clock, so it is not a plain query: calls with 0.9 and then 0.2 look at
        // the screen 1.1 s after the start. Passing 0 reads the present state.
        engine.Advance(seconds);
        std::vector<PopupData> shown;
        if (const PopupData* current = popups->CurrentData()) shown.push_back(*current);
        // Waiting popups follow the shown one, so the last element of the result is the latest in
        // the queue, or the shown one if nothing waits.
        shown.insert(shown.end(), popups->waitingPops.begin(), popups->waitingPops.end());
        return shown;
    }

    // Declared first so that the resource directory is set before any later member is built.
    ResourceRoot root;
    // With a virtual clock, delays of 1 s or 3 s pass through Advance and StepFrame, so the tests
    // can look just before and just after a deadline without waiting.
    engine::Engine engine{engine::Engine::Clock::Virtual};
    ui::Scene scene{engine};
    // This pointer, like those to the popups, the views and the fake client, does not own its
    // object; the components hang on objects under the scene's root.
    AppManager* app = nullptr;
    PopupManager* popups = nullptr;
    FakeBackendClient* fake = nullptr;
    // Declared before the gateway, which holds a raw pointer to it: members are destroyed in
    // reverse order, so the gateway goes first.
    std::unique_ptr<BCConfig> config;
    std::unique_ptr<BrainCloudInterface> gateway;
    device::Preferences preferences;
    LanguageManager language;
    ViewsManager* views = nullptr;
    HowToPlayController howTo;
    // Not handed to any handler, yet the handlers' results are read from it: it only has to exist
    // before a reply is delivered. The same goes for the language manager and the tutorial
    // controller.
    DataManager store;
    std::vector<ResponseData> events;
    ResponseEvent::Token token = 0;
};

TEST_F(PlayerDataHandlersTest, NewPlayersReplyFillsTheStoreOpensTheMainViewAndRaisesTheEventOnce) {
    // Equal to the minimum version in the recorded reply, and an equal version does not count as
    // outdated, so no update popup is expected below.
    app->appVersion = 1;
    DeliverInitialData(Recorded("initial-data-new-player"));

    ASSERT_TRUE(store.thisUser);
    EXPECT_EQ(store.thisUser->userId, "bd130bbaea384250ef23e7a0a3042796");
    EXPECT_EQ(store.thisUser->userName, "Ann");
    EXPECT_EQ(store.thisUser->country, "DK");
    EXPECT_FALSE(store.thisUser->userPicture);
    EXPECT_EQ(language.currLang, "da");
    EXPECT_EQ(ActiveViewName(), "MainView");
    EXPECT_EQ(app->leadError, "false");
    EXPECT_EQ(app->messagesVersion, 1);
    // Two seconds is well past the 1 s delay of the update offer, so an empty list means that none
    // was made and not that it is still to come.
    EXPECT_TRUE(PopupsAfter(2).empty()) << "the service's minimum version is the app's own";
    EXPECT_TRUE(store.recievedAchievements.empty());
    EXPECT_TRUE(store.identities.empty());
    EXPECT_TRUE(store.identitieIds.empty());
    EXPECT_TRUE(store.isAnonymous);
    EXPECT_EQ(preferences.GetInt("isAnonymous"), 1);
    EXPECT_EQ(store.rankPoints, std::vector<std::string>(4, "---"));
    EXPECT_EQ(store.allLastBoards, std::vector<LastRank>(4));
    // Checks for the key itself, because reading an absent number gives 0 and could not tell "not
    // written" from a stored 0.
    EXPECT_FALSE(preferences.HasKey("leaderror"));

    ASSERT_EQ(events.size(), 1u);
    const ResponseData& event = events[0];
    EXPECT_FALSE(event.hasErrors);
    // An ASSERT, since the lines below index the array and must not run on a shorter one.
    ASSERT_EQ(event.dataArray.size(), 3u);
    EXPECT_FALSE(event.dataArray[0].has_value());
    // any_cast throws if the slot holds another type, so this checks that the value is a bool as
    // well as that it is false.
    EXPECT_FALSE(std::any_cast<bool>(event.dataArray[1])) << "not a games-list refresh";
    EXPECT_TRUE(std::any_cast<bool>(event.dataArray[2])) << "the initial load";
}

TEST_F(PlayerDataHandlersTest, AchievementsAreReadInOrderAsText) {
    Json reply = Recorded("initial-data-new-player");
    // The second row has a member the store has no place for; it must be ignored and not spoil the
    // row.
    R(reply)["@playerAchivements"]["data"]["achievements"] =
        Json::parse(R"([{"id":"won50","status":"AWARDED"},{"id":"row3","status":"AWARDED","extra":1}])");
    // An entry from an earlier load, there to show that a reply replaces the list and does not
    // append to it.
    store.recievedAchievements = {{"old", "AWARDED"}};
    DeliverInitialData(reply);
    EXPECT_EQ(store.recievedAchievements, (std::vector<AchivementData>{{"won50", "AWARDED"}, {"row3", "AWARDED"}}));
}

// One reply and the state it must leave: types is the JSON list of identity kinds, ids the JSON
// object with their ids. The two expected lists run in parallel, entry n of one belonging to entry
// n of the other.
struct IdentityCase {
    const char* name;
    const char* types;
    const char* ids;
    std::vector<std::string> identities;
    std::vector<std::string> identitieIds;
    bool anonymous;
};

TEST_F(PlayerDataHandlersTest, IdentitiesPairWithTheirIdsAndEachReplyReplacesTheLastOnes) {
    // The order of the rows is part of the test. The empty lists come after filled ones, so they
    // pass only if the old identities are cleared, and the anonymous flag has to switch in both
    // directions.
    const std::vector<IdentityCase> cases = {
        {"secured", R"(["Email","Universal"])", R"({"Email":"ann@example.com","Universal":"Ann"})",
         {"Email", "Universal"}, {"ann@example.com", "Ann"}, false},
        {"anonymous after log-out", "[]", "{}", {}, {}, true},
        {"Apple only", R"(["Apple"])", R"({"Apple":"001234.abcd"})", {"Apple"}, {"001234.abcd"}, false},
        // The pairing is by position, whatever the ids' member names.
        {"ids by position", R"(["Email","Apple"])", R"({"x":"e-id","y":"a-id"})", {"Email", "Apple"},
         {"e-id", "a-id"}, false},
        {"anonymous again", "[]", "{}", {}, {}, true},
    };
    // One run of the app: every case follows the one before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json reply = Recorded("initial-data-secured");
        // The kinds and the ids sit in different members of the reply. Json is the ordered
        // variant, so the ids are sent in the order in which the row writes them, which pairing by
        // position depends on.
        R(reply)["@identitys2"] = Json::parse(c.types);
        R(reply)["@identitys"]["data"]["identities"] = Json::parse(c.ids);
        DeliverInitialData(reply);
        EXPECT_EQ(store.identities, c.identities);
        EXPECT_EQ(store.identitieIds, c.identitieIds);
        EXPECT_EQ(store.isAnonymous, c.anonymous);
        EXPECT_EQ(preferences.GetInt("isAnonymous"), c.anonymous ? 1 : 0);
    }
    // The list is not cleared between rows, so this means one event for each reply, anonymous or
    // not.
    EXPECT_EQ(events.size(), cases.size());
}

TEST_F(PlayerDataHandlersTest, RankPointsKeepTheirTextWithoutQuotes) {
    Json reply = Recorded("initial-data-new-player");
    // Numbers and texts are mixed on purpose: 1234 becomes "1234", while the text "1.234" loses
    // its JSON quotes but keeps its dot.
    R(reply)["@rankPoints"] = Json::parse(R"(["---", 1234, "1.234", -50, "12.345.678", 0])");
    DeliverInitialData(reply);
    EXPECT_EQ(store.rankPoints, (std::vector<std::string>{"---", "1234", "1.234", "-50", "12.345.678", "0"}));

    // Two entries after six: any left over from the first reply would make the list too long.
    R(reply)["@rankPoints"] = Json::parse(R"([7, "---"])");
    DeliverInitialData(reply);
    EXPECT_EQ(store.rankPoints, (std::vector<std::string>{"7", "---"})) << "the list is replaced whole";
}

// All rows go into one reply as consecutive boards, so a board without a place must still yield
// {0, 0}; if it were skipped, the later boards would move to the wrong index.
TEST_F(PlayerDataHandlersTest, LastPlacesComeFromTheFirstRowOfEachBoard) {
    struct Case {
        const char* element;
        LastRank expected;
    };
    // The fourth row has two entries and only the first counts, giving {1, -40}. The last gives
    // rank and score as text and must read as the numbers 12 and 800.
    const std::vector<Case> cases = {
        {"null", {0, 0}},
        {R"({"data":{"leaderboard":[]}})", {0, 0}},
        {R"({"data":{"leaderboard":[{"rank":3,"score":1200}]}})", {3, 1200}},
        {R"({"data":{"leaderboard":[{"rank":1,"score":-40},{"rank":2,"score":-50}]}})", {1, -40}},
        {R"({"data":{"leaderboard":[{"rank":"12","score":"800"}]}})", {12, 800}},
    };
    Json boards = Json::array();
    std::vector<LastRank> expected;
    for (const auto& c : cases) {
        boards.push_back(Json::parse(c.element));
        expected.push_back(c.expected);
    }
    Json reply = Recorded("initial-data-new-player");
    R(reply)["@lastRankPoints"] = boards;
    DeliverInitialData(reply);
    EXPECT_EQ(store.allLastBoards, expected);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(PlayerDataHandlersTest, ANewerMinimumVersionOffersTheUpdateOnce) {
    struct Case {
        const char* androidVersion;
        int appVersion;
        bool offered;
    };
    // The first column is JSON source, so the escaped quotes make a text: "4" against app version
    // 3 is offered just like the number 2 against 1. Equal and lower minimums are not.
    const std::vector<Case> cases = {
        {"1", 1, false}, {"2", 1, true}, {"0", 3, false}, {"\"4\"", 3, true}, {"\"3\"", 3, false},
    };
    // Popups stay on screen or in the queue from row to row, so this counts all offers so far. It
    // becomes 1 at the second row and 2 at the fourth.
    std::size_t offers = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.androidVersion + std::string(" against ") + std::to_string(c.appVersion));
        app->appVersion = c.appVersion;
        Json reply = Recorded("initial-data-new-player");
        R(reply)["@androidVersion"] = Json::parse(c.androidVersion);
        DeliverInitialData(reply);
        // At 0.9 s the count must still be that of the earlier rows; the next call adds 0.2 s and
        // so passes the 1 s mark.
        EXPECT_EQ(PopupsAfter(0.9).size(), offers) << "nothing before its delay of 1 s";
        const auto shown = PopupsAfter(0.2);
        if (!c.offered) {
            EXPECT_EQ(shown.size(), offers);
            continue;
        }
        // The macro evaluates its arguments once, so the increment counts this offer exactly once
        // and the new total serves the rows that follow.
        ASSERT_EQ(shown.size(), ++offers);
        // The newest offer is at the end: the first one is on screen and a later one waits behind
        // it.
        const PopupData& pop = shown.back();
        EXPECT_EQ(pop.type, PopupTypes::UPGRADE);
        EXPECT_EQ(pop.id, "NewVersion");
        EXPECT_EQ(pop.buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(pop.delay, 1.0f);
    }
}

TEST_F(PlayerDataHandlersTest, NewsVersionIsReadFromANumberOrANumericText) {
    Json reply = Recorded("initial-data-new-player");
    R(reply)["@messagesVersion"] = "7";
    DeliverInitialData(reply);
    EXPECT_EQ(app->messagesVersion, 7);
    R(reply)["@messagesVersion"] = 9;
    DeliverInitialData(reply);
    EXPECT_EQ(app->messagesVersion, 9);
    // A floating-point number with no fraction is accepted as a whole version, in contrast to the
    // 2.5 refused below.
    R(reply)["@messagesVersion"] = 11.0;
    DeliverInitialData(reply);
    EXPECT_EQ(app->messagesVersion, 11);
    // A fraction, a number beyond the integer range, a text with trailing letters, an empty text
    // and null: each must leave the 11 of the last good reply in place.
    for (const Json& refused : {Json(2.5), Json(1e300), Json("12a"), Json(""), Json(nullptr)}) {
        R(reply)["@messagesVersion"] = refused;
        DeliverInitialData(reply);
        EXPECT_EQ(app->messagesVersion, 11) << refused.dump();
    }
    // Three replies were accepted and five refused; a refused version ends the handling before the
    // event is raised.
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(PlayerDataHandlersTest, LeadErrorMarkerIsStoredOnceAndNeverForAnAnonymousPlayer) {
    struct Case {
        const char* name;
        const char* leadError;
        const char* fixture;
        int storedBefore;  // -1: never written
        int replies;
        int marker;
    };
    // Only the exact text "true" together with a secured player writes the marker. Three starts
    // leave it at 1, so it is no counter. A marker of 2 is left alone, while a stored 0 counts as
    // not yet written and becomes 1.
    const std::vector<Case> cases = {
        {"secured player, flag on", "true", "initial-data-secured", -1, 1, 1},
        {"secured player, flag on, three starts", "true", "initial-data-secured", -1, 3, 1},
        {"secured player, marker written before", "true", "initial-data-secured", 2, 1, 2},
        {"secured player, a 0 stored", "true", "initial-data-secured", 0, 1, 1},
        {"anonymous player, flag on", "true", "initial-data-new-player", -1, 2, 0},
        {"secured player, flag off", "false", "initial-data-secured", -1, 1, 0},
        {"secured player, another text", "TRUE", "initial-data-secured", -1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The preferences last for the whole test, so a marker from the row before would otherwise
        // decide this one.
        preferences.DeleteAll();
        if (c.storedBefore >= 0) preferences.SetInt("leaderror", c.storedBefore);
        Json reply = Recorded(c.fixture);
        R(reply)["@leadError"] = c.leadError;
        for (int i = 0; i < c.replies; ++i) DeliverInitialData(reply);
        // The flag's text reaches the app unchanged in every row, also where no marker is stored.
        EXPECT_EQ(app->leadError, c.leadError);
        EXPECT_EQ(preferences.GetInt("leaderror"), c.marker);
        // GetInt has already given 0 here, which an absent key gives too; this makes sure that the
        // key was not created at all.
        if (c.marker == 0 && c.storedBefore < 0) {
            EXPECT_FALSE(preferences.HasKey("leaderror")) << "nothing written";
        }
    }
}

// Which steps of the handler have left their mark on the store; each step's probe looks for
// the sentinel that the fixture put there before the reply.
struct Marks {
    bool profile, language, leadError, news, popup, achievements, identities, rankPoints, lastBoards;
    // Counts the true marks from the start up to the first false one. With profile and language
    // done and the lead error missing the result is 2. The array must list the steps in the
    // handler's order, and the bound of 9 keeps the loop inside it.
    int Reached() const {
        const bool steps[] = {profile, language, leadError, news, popup, achievements, identities, rankPoints, lastBoards};
        int count = 0;
        while (count < 9 && steps[count]) ++count;
        return count;
    }
};

TEST_F(PlayerDataHandlersTest, AReplyMissingAMemberStopsAtThatStepAndRaisesNothing) {
    struct Case {
        const char* name;
        // Damages a fresh copy of the recorded reply in place; the replies of the other rows are
        // not affected.
        std::function<void(Json& reply)> spoil;
        int stepsDone;  // of: profile, language (+ views), lead error, news, popup, achievements,
                        // identities, rank points, last boards
    };
    // The number is how many steps come before the one that needs the damaged member. Without
    // @rankPoints, for example, the seven steps up to the identities are done and the result is 7.
    const std::vector<Case> cases = {
        {"not JSON", [](Json& reply) { reply = "{\"data\":"; }, 0},
        {"no response", [](Json& reply) { reply["data"].erase("response"); }, 0},
        {"no @playerData", [](Json& reply) { R(reply).erase("@playerData"); }, 0},
        {"no entities", [](Json& reply) { R(reply)["@playerData"]["data"]["entities"] = Json::array(); }, 0},
        {"no profile data", [](Json& reply) { R(reply)["@playerData"]["data"]["entities"][0].erase("data"); }, 0},
        {"malformed profile", [](Json& reply) { R(reply)["@playerData"]["data"]["entities"][0]["data"]["userName"] = 5; }, 0},
        {"no @leadError", [](Json& reply) { R(reply).erase("@leadError"); }, 2},
        {"no @messagesVersion", [](Json& reply) { R(reply).erase("@messagesVersion"); }, 3},
        {"@messagesVersion not a number", [](Json& reply) { R(reply)["@messagesVersion"] = "x"; }, 3},
        {"no @androidVersion", [](Json& reply) { R(reply).erase("@androidVersion"); }, 4},
        {"no @playerAchivements", [](Json& reply) { R(reply).erase("@playerAchivements"); }, 5},
        {"an achievement without status", [](Json& reply) {
             // The list is present but its row is incomplete, which must stop the step just as a
             // missing list does.
             R(reply)["@playerAchivements"]["data"]["achievements"] = Json::parse(R"([{"id":"row3"}])");
         }, 5},
        {"no @identitys2", [](Json& reply) { R(reply).erase("@identitys2"); }, 6},
        {"no @identitys", [](Json& reply) { R(reply).erase("@identitys"); }, 6},
        {"an identity without its id", [](Json& reply) { R(reply)["@identitys"]["data"]["identities"].erase("Universal"); }, 6},
        {"no @rankPoints", [](Json& reply) { R(reply).erase("@rankPoints"); }, 7},
        {"no @lastRankPoints", [](Json& reply) { R(reply).erase("@lastRankPoints"); }, 8},
        {"a last board without its list", [](Json& reply) { R(reply)["@lastRankPoints"][1] = Json::parse(R"({"data":{}})"); }, 8},
        {"a last row without its score", [](Json& reply) {
             // The first two boards are intact and the third fails, so the step as a whole does
             // not count as done.
             R(reply)["@lastRankPoints"][2] = Json::parse(R"({"data":{"leaderboard":[{"rank":4}]}})");
         }, 8},
        {"nothing missing", [](Json&) {}, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // From here on each target gets a value that the recorded reply does not produce, so a
        // probe turns true only if its step ran in this row.
        store.thisUser.reset();
        language.currLang = "sentinel";
        app->leadError = "sentinel";
        app->messagesVersion = -1;
        app->appVersion = 0;  // so that the popup step shows itself
        // Offers from earlier rows are still there, so the popup probe compares with this count
        // and not with zero.
        const std::size_t popupsBefore = PopupsAfter(0).size();
        store.recievedAchievements = {{"sentinel", "sentinel"}};
        store.identities = {"sentinel"};
        store.identitieIds = {"sentinel"};
        store.rankPoints = {"sentinel"};
        store.allLastBoards = {{-1, -1}};
        preferences.DeleteAll();
        events.clear();

        Json reply = Recorded("initial-data-secured");
        c.spoil(reply);
        // A reply turned into a bare string holds raw text to be sent as it is. Dumping it would
        // add quotes and make it valid JSON, which the "not JSON" row must not be.
        Deliver("read/getInitialDataNew", reply.is_string() ? reply.get<std::string>() : reply.dump());

        // The popup probe advances 1.1 s to get past the offer's delay. That also brings this
        // row's popup to the screen before the next row takes its starting count.
        const Marks marks{store.thisUser.has_value(),
                          language.currLang == "de",
                          app->leadError == "false",
                          app->messagesVersion == 1,
                          PopupsAfter(1.1).size() > popupsBefore,
                          store.recievedAchievements.empty(),
                          store.identities == std::vector<std::string>{"Email", "Universal"},
                          store.rankPoints == std::vector<std::string>(4, "---"),
                          store.allLastBoards == std::vector<LastRank>(4)};
        EXPECT_EQ(marks.Reached(), c.stepsDone);
        // The event comes after all nine steps; a reply that stops at any of them raises none.
        EXPECT_EQ(events.size(), c.stepsDone == 9 ? 1u : 0u);
        // The marker of a later step never comes before it.
        if (c.stepsDone < 6) {
            // This key belongs to the identities step, the seventh. The preferences were emptied
            // above, so finding it after an earlier stop would mean that it was written too soon.
            EXPECT_FALSE(preferences.HasKey("isAnonymous"));
        }
    }
}

TEST_F(PlayerDataHandlersTest, CreatedPlayerOpensTheMainViewAndTheWelcomeTutorial) {
    struct Case {
        const char* name;
        std::string reply;
        bool opened;
    };
    // Success has to be stated: a response without hasErrors opens nothing, the same as a reported
    // failure or unreadable text.
    const std::vector<Case> cases = {
        {"recorded success", fixtures::ReplyText("create-player"), true},
        {"server-reported failure", R"({"status":200,"data":{"response":{"hasErrors":true},"success":true}})", false},
        {"no hasErrors member", R"({"status":200,"data":{"response":{},"success":true}})", false},
        {"not JSON", "{", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The successful row runs first, so its view, history and tutorial flags must be reset, or
        // the failing rows would seem to have opened something.
        views->activeView = nullptr;
        views->viewsHistory.clear();
        howTo.isWelcome = false;
        app->howToIsOpen = false;
        Deliver("create/createPlayerData", c.reply);
        engine.Advance(0.3);  // the main view slides in after a frame and 0.2 s
        EXPECT_EQ(ActiveViewName(), c.opened ? "MainView" : "");
        EXPECT_EQ(howTo.isWelcome, c.opened);
        // With the 0.3 s above this makes 2.9 s, just short of the tutorial's 3 s; the 0.2 s below
        // brings it to 3.1 s.
        engine.Advance(2.6);
        EXPECT_FALSE(app->howToIsOpen) << "the tutorial waits 3 s";
        engine.Advance(0.2);
        EXPECT_EQ(app->howToIsOpen, c.opened);
    }
}

TEST_F(PlayerDataHandlersTest, EverySavedProfileRaisesTheUpdateEvent) {
    std::vector<ResponseData> updates;
    // The callback refers to a local list while the event is static, so the subscription must end
    // before this test returns.
    const auto updateToken = UpdateUserHandler::onUpdateUserDataResponse.Subscribe(
        [&](std::string_view, const ResponseData& data) { updates.push_back(data); });
    Deliver("update/updateUserData", fixtures::ReplyText("update-user"));
    // Unlike the creation of a player, a reply without hasErrors still raises the event here, with
    // hasErrors false.
    Deliver("update/updateUserData", R"({"status":200,"data":{"response":{},"success":true}})");
    // Deliver queues only successful replies, so the failing one goes through the same three steps
    // by hand: queue, call, one frame.
    fake->QueueScriptReply("update/updateUserData", FakeBackendClient::Reply::Failure(500, 50001, "boom"));
    BrainCloudInterface::CallCloudScript("update/updateUserData", {});
    engine.StepFrame();
    // Done before the ASSERT below, which leaves the test at once when it fails and would skip the
    // unsubscribing.
    UpdateUserHandler::onUpdateUserDataResponse.Unsubscribe(updateToken);

    ASSERT_EQ(updates.size(), 2u) << "a failed save reaches no handler";
    for (const auto& update : updates) {
        EXPECT_FALSE(update.hasErrors);
        EXPECT_TRUE(update.dataArray.empty());
    }
}

}  // namespace
