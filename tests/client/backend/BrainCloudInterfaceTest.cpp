/*
 * Drives the gateway through a fake client whose outcomes wait on a main-thread queue. A test
 * queues a reply, makes a call, and drains the queue; only then does the outcome reach the
 * gateway's event and, for a routed script that succeeded, the handler and its own event. The
 * handler events are static and shared by the whole process, so each listener added here has to be
 * removed before the locals it captures go away. Further tests cover the real-time channel, the
 * calls made directly on the client, the log they write, and the authentication state.
 */
#include "client/backend/AdminDataHandler.h"
#include "client/backend/AdminUserDataHandler.h"
#include "client/backend/BCConfig.h"
#include "client/backend/BrainCloudInterface.h"
#include "client/backend/ChatMessagesHandler.h"
#include "client/backend/GameDataHandler.h"
#include "client/backend/GetFriendsListHandler.h"
#include "client/backend/GetLeaderboardHandler.h"
#include "client/backend/GetPlayerGamesHandler.h"
#include "client/backend/InitialDataHandler.h"
#include "client/backend/InvitesHandler.h"
#include "client/backend/RandomGameHandler.h"
#include "client/backend/SearchPlayersListHandler.h"
#include "client/backend/TakeTurnHandler.h"
#include "client/backend/UpdateUserHandler.h"
#include "platform/cloud/FakeBackendClient.h"
#include "platform/device/PlatformLog.h"
#include "platform/engine/MainThreadQueue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <any>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using cloud::FakeBackendClient;

// Listens on every handler event and writes down which ones were raised, with what.
class EventRecorder {
public:
    // Each label is what a test expects to find in raised. It is the event's own name, except
    // where two handlers use the same one.
    EventRecorder() {
        Listen("onInitialDataResponse", InitialDataHandler::onInitialDataResponse);
        Listen("onUpdateUserDataResponse", UpdateUserHandler::onUpdateUserDataResponse);
        Listen("onGetPlayerGamesaResponse", GetPlayerGamesHandler::onGetPlayerGamesaResponse);
        Listen("onGameDataResponse", GameDataHandler::onGameDataResponse);
        Listen("onTakeTurnResponse", TakeTurnHandler::onTakeTurnResponse);
        Listen("onGameRandomGameResponse", RandomGameHandler::onGameRandomGameResponse);
        Listen("onCreatedInviteResponse", InvitesHandler::onCreatedInviteResponse);
        Listen("onAcceptInviteResponse", InvitesHandler::onAcceptInviteResponse);
        Listen("onRejectInviteResponse", InvitesHandler::onRejectInviteResponse);
        Listen("onGetFriendsResponse", GetFriendsListHandler::onGetFriendsResponse);
        Listen("onSearchPlayersResponse", SearchPlayersListHandler::onSearchPlayersResponse);
        Listen("onGetLeaderboardResponse", GetLeaderboardHandler::onGetLeaderboardResponse);
        Listen("onChatMessagesResponse", ChatMessagesHandler::onChatMessagesResponse);
        Listen("onGetAdminDataResponse", AdminDataHandler::onGetAdminDataResponse);
        Listen("onGetUserDataResponse", AdminUserDataHandler::onGetUserDataResponse);
        // UpdateUserHandler has an event of this same name, so the admin one gets its own label;
        // otherwise a reply routed to the wrong one of the two would go unnoticed.
        Listen("onAdminUpdateUserDataResponse", AdminUserDataHandler::onUpdateUserDataResponse);
        Listen("onResetPasswordResponse", AdminUserDataHandler::onResetPasswordResponse);
    }
    // The events outlive the recorder and their callbacks hold its this pointer. Without this
    // loop, the next raise would write into a destroyed object.
    ~EventRecorder() {
        for (auto& [event, token] : subscriptions_) event->Unsubscribe(token);
    }

    // Kept in the order of raising, with repeats, so an event raised twice shows up as two entries
    // and fails an exact comparison.
    std::vector<std::string> raised;

private:
    // The callback keeps its own copy of name, because the parameter ends with this call, and
    // captures this, so a recorder must stay where it was built. An outcome with hasErrors set
    // fails the test at once, which makes the recorder unfit for events that are expected to
    // report a failure.
    void Listen(std::string name, ResponseEvent& event) {
        subscriptions_.emplace_back(&event, event.Subscribe([this, name](std::string_view, const ResponseData& data) {
            raised.push_back(name);
            EXPECT_FALSE(data.hasErrors);
        }));
    }
    // A token is given back to the event that issued it, so the two are stored as a pair.
    std::vector<std::pair<ResponseEvent*, ResponseEvent::Token>> subscriptions_;
};

// Builds the chain queue, client, config, gateway afresh for each test. Members are destroyed in
// reverse order, so the gateway goes before the config it points to, and the queue goes last.
class GatewayTest : public ::testing::Test {
protected:
    GatewayTest() {
        auto client = std::make_unique<FakeBackendClient>(queue);
        // The raw pointer has to be taken before the move on the next line, which leaves client
        // null.
        fake = client.get();
        config = std::make_unique<BCConfig>(std::move(client), cloud::Settings{});
        gateway = std::make_unique<BrainCloudInterface>(config.get());
    }

    engine::MainThreadQueue queue;
    // Not owned: the client was handed to config, so this pointer must not be used once config is
    // gone.
    FakeBackendClient* fake = nullptr;
    std::unique_ptr<BCConfig> config;
    std::unique_ptr<BrainCloudInterface> gateway;
};

TEST_F(GatewayTest, StartWiresTheClientAndTheRouter) {
    // Building the gateway sets these static pointers, which is why the static CallCloudScript
    // needs no gateway object in the tests below.
    EXPECT_EQ(BrainCloudInterface::instance, gateway.get());
    EXPECT_EQ(BrainCloudInterface::_bc, fake);
    EXPECT_EQ(config->GetBrainCloud(), fake);
    // An assertion that ends the test, because the next line indexes the first call and would read
    // past an empty list.
    ASSERT_FALSE(fake->CallsOf("Initialize").empty());
    EXPECT_EQ(fake->CallsOf("Initialize")[0].args[0], "BCConfig");
}

TEST_F(GatewayTest, CallCloudScriptRunsTheScriptWithTheCompactJson) {
    // Strings, lists and numbers keep their JSON types, and the keys keep the order given here:
    // messageIds stays before count, with no spaces between the parts.
    BrainCloudInterface::CallCloudScript("messages/markMessagesAsRead",
                                         {{"messageIds", std::vector<std::string>{"a", "b"}}, {"count", 2}});
    // No arguments still means an object: the script receives "{}" and not an empty text.
    BrainCloudInterface::CallCloudScript("admin/getStatistics", {});
    // The queue is not drained first: the client records a call when it is made, whatever becomes
    // of its reply.
    const auto calls = fake->CallsOf("RunScript");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"messages/markMessagesAsRead", R"({"messageIds":["a","b"],"count":2})"}));
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"admin/getStatistics", "{}"}));
}

TEST_F(GatewayTest, OutcomeReachesTheGatewayEventOnlyWhenTheQueueIsDrained) {
    std::vector<ResponseData> seen;
    const auto token = BrainCloudInterface::SubscribeCloudResponse(
        [&](std::string_view, const ResponseData& data) { seen.push_back(data); });
    // Replies are queued under a script name, so each of the two calls below gets the one meant
    // for it: the first succeeds, the second fails.
    fake->QueueScriptReply("read/getGameData", FakeBackendClient::Reply::Success("{\"data\":{\"response\":{}}}"));
    fake->QueueScriptReply("read/getInitialDataNew", FakeBackendClient::Reply::Failure(500, 50001, "boom"));
    BrainCloudInterface::CallCloudScript("read/getGameData", {{"gameId", std::string("g")}});
    BrainCloudInterface::CallCloudScript("read/getInitialDataNew", {});
    // Both calls are already made, yet nothing may be delivered inside CallCloudScript itself;
    // callers can rely on the listener not running before the call returns.
    EXPECT_TRUE(seen.empty());
    queue.Drain();
    // Unsubscribes before the first ASSERT, which may leave the test early: the callback refers to
    // the local seen and must not outlive it.
    BrainCloudInterface::UnsubscribeCloudResponse(token);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].hasErrors);
    EXPECT_EQ(seen[0].scriptName, "read/getGameData");
    // On success the reply text is passed on unchanged, envelope included; unwrapping "data" and
    // "response" is left to later steps.
    EXPECT_EQ(seen[0].responseData, "{\"data\":{\"response\":{}}}");
    EXPECT_EQ(seen[0].requestData, R"({"gameId":"g"})");
    EXPECT_TRUE(seen[1].hasErrors);
    EXPECT_EQ(seen[1].requestData, "{}");
    EXPECT_EQ(seen[1].scriptName, "read/getInitialDataNew");
    // A failure has no reply text of its own, so the status, reason code and message are put into
    // a JSON object. Both sides are parsed so that spacing does not matter.
    EXPECT_EQ(nlohmann::json::parse(seen[1].responseData),
              nlohmann::json::parse(R"({"status":500,"reason_code":50001,"status_message":"boom"})"));
    // FailureOf takes that object apart again, so the numbers queued above must come back: 50001
    // and "boom".
    const auto failure = BrainCloudInterface::FailureOf(seen[1]);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->reasonCode, 50001);
    EXPECT_EQ(failure->message, "boom");
    ASSERT_NE(BrainCloudInterface::instance, nullptr);
    EXPECT_FALSE(BrainCloudInterface::instance->serviceUnreachable) << "the service answered";
}

// One row of the routing table below. An empty events list means that the reply must raise nothing
// at all, and a null response makes the loop build a filler reply.
struct RouteCase {
    const char* scriptName;
    std::vector<std::string> events;  // the handler events the reply raises
    const char* response = nullptr;   // "data" -> "response" of a reply the handler takes whole
};

TEST_F(GatewayTest, RoutesEachScriptNameToItsHandler) {
    const std::vector<RouteCase> cases = {
        // This reply lacks the profile, so the initial-data handler stops before its event
        // (its own tests replay whole replies).
        {"read/getInitialDataNew", {}},
        {"update/updateUserData", {"onUpdateUserDataResponse"}},
        {"read/getPlayerGames2023", {"onGetPlayerGamesaResponse"}, R"({"@activeGames":[],"@invitedGames":[]})"},
        {"read/getPlayerGames", {"onGetPlayerGamesaResponse"}, R"({"@activeGames":[],"@invitedGames":[]})"},
        {"read/getGameData", {"onGameDataResponse"}, R"({"@thisMatch":{}})"},
        {"update/takeTurn", {"onTakeTurnResponse"}},
        {"read/getRandomGame", {"onGameRandomGameResponse"}, "{}"},
        {"admin/testRandomGame", {"onGameRandomGameResponse"}, "{}"},
        {"create/inviteMatch", {"onCreatedInviteResponse"}, R"({"tokens":[],"language":"en"})"},
        {"update/acceptInvite", {"onAcceptInviteResponse"}, R"({"@matchId":"m","@acceptedGame":{"owner":"o","friendsId":"","lastMove":"0","nextPlayer":"o","nextTurn":"20260101000000","playerStats":{"o":{"status":"open","name":"O","country":"","lang":"en","picture":""},"":{"status":"open"}}}})"},
        {"update/rejectInvite", {"onRejectInviteResponse"}},
        {"read/getFriendsList", {"onGetFriendsResponse"}, R"({"data":{"friends":[]}})"},
        {"read/searchPlayers", {"onSearchPlayersResponse"}, R"({"data":{"matches":[]}})"},
        {"read/getLeaderboard", {"onGetLeaderboardResponse"}, R"({"@top100":{"data":{"leaderboard":[]}},"@personal":{"data":{"leaderboard":[]}},"@personal2":{"data":{"leaderboard":[]}}})"},
        {"messages/getAllMessages", {"onChatMessagesResponse"}, R"({"allMessages":[]})"},
        {"admin/getStatistics", {"onGetAdminDataResponse"}},
        {"admin/getUserData", {"onGetUserDataResponse"}},
        {"admin/updateUserData", {"onAdminUpdateUserDataResponse"}},
        {"admin/sendPasswordResetUrl", {"onResetPasswordResponse"}},
        // A routed handler without an event, and scripts without a route: nothing is raised.
        {"create/createPlayerData", {}},
        {"update/completeMatch", {}},
        {"delete/deleteMatch", {}},
        {"messages/createMessage", {}},
        // Names are matched whole and case-sensitively.
        {"Read/getInitialDataNew", {}},
        {"read/getinitialdatanew", {}},
        {"read/getPlayerGames202", {}},
        {"read/getPlayerGames2023 ", {}},
        {"/read/getGameData", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // A new recorder for each row starts with an empty list, and its destructor unsubscribes
        // before the next row begins, so no row sees the events of another.
        EventRecorder recorder;
        // Wraps the row's response in the envelope of a script reply. With "{}" the text is
        // {"status":200,"data":{"response":{}}}; with no response, update/takeTurn gets
        // {"status":200,"data":{"response":{"for":"update/takeTurn"}}}.
        const std::string reply = c.response ? std::string(R"({"status":200,"data":{"response":)") + c.response + "}}"
                                             : std::string(R"({"status":200,"data":{"response":{"for":")") +
                                                   c.scriptName + "\"}}}";
        fake->QueueScriptReply(c.scriptName, FakeBackendClient::Reply::Success(reply));
        BrainCloudInterface::CallCloudScript(c.scriptName, {});
        queue.Drain();
        // Compares the whole list, so an extra event fails the row just as a missing one does. The
        // script name tells which row it was.
        EXPECT_EQ(recorder.raised, c.events) << c.scriptName;
    }
    // The rows above only show that both names raise the same event; this shows that they share
    // one route.
    EXPECT_EQ(BrainCloudInterface::FindRoute("read/getPlayerGames"),
              BrainCloudInterface::FindRoute("read/getPlayerGames2023"));
    EXPECT_EQ(BrainCloudInterface::FindRoute("read/getRandomGame"),
              BrainCloudInterface::FindRoute("admin/testRandomGame"));
}

TEST_F(GatewayTest, FailedCallReachesNoHandler) {
    // Stands for all the handlers at once: a single event raised by any of the three failures
    // would leave an entry in it.
    EventRecorder recorder;
    for (const char* name : {"read/getInitialDataNew", "read/getPlayerGames2023", "update/takeTurn"}) {
        fake->QueueScriptReply(name, FakeBackendClient::Reply::Failure(900, 90001, "no connection"));
        BrainCloudInterface::CallCloudScript(name, {});
    }
    queue.Drain();
    EXPECT_TRUE(recorder.raised.empty());
}

// The one exception: the leaderboards view hears of a failed fetch (with its board), or its
// indicator would wait for ever.
TEST_F(GatewayTest, AFailedLeaderboardFetchReachesItsEvent) {
    std::vector<ResponseData> seen;
    // Subscribes directly, since EventRecorder would count the expected hasErrors as a test
    // failure.
    const auto token = GetLeaderboardHandler::onGetLeaderboardResponse.Subscribe(
        [&](std::string_view, const ResponseData& data) { seen.push_back(data); });
    fake->QueueScriptReply("read/getLeaderboard", FakeBackendClient::Reply::Failure(900, 90001, "no connection"));
    BrainCloudInterface::CallCloudScript("read/getLeaderboard", {{"leaderboardId", std::string("dayRank")}});
    queue.Drain();
    GetLeaderboardHandler::onGetLeaderboardResponse.Unsubscribe(token);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].hasErrors);
    // The failure reply does not name the board, so it has to come from the request's
    // leaderboardId. Listeners find it at index 4 as a std::string; any_cast throws if another
    // type is stored there.
    EXPECT_EQ(std::any_cast<std::string>(seen[0].dataArray.at(4)), "dayRank");
}

TEST_F(GatewayTest, HandlerListenerThatUnsubscribesDuringTheNotificationIsCalledOnce) {
    int calls = 0;
    ResponseEvent::Token token = 0;
    // The callback reads token by reference. It is assigned when Subscribe returns, well before
    // the drain that first runs the callback, so the right subscription is removed.
    token = TakeTurnHandler::onTakeTurnResponse.Subscribe([&](std::string_view, const ResponseData&) {
        ++calls;
        TakeTurnHandler::onTakeTurnResponse.Unsubscribe(token);
    });
    // The turn handler raises its event whatever the reply holds.
    BrainCloudInterface::CallCloudScript("update/takeTurn", {});
    // Both replies wait for the same drain. The first raises calls to 1 and removes the listener
    // during its own notification; the second then finds nobody to call.
    BrainCloudInterface::CallCloudScript("update/takeTurn", {});
    queue.Drain();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(TakeTurnHandler::onTakeTurnResponse.HasListeners());
}

TEST_F(GatewayTest, RepliesAfterTheGatewayIsGoneAreDropped) {
    EventRecorder recorder;
    BrainCloudInterface::CallCloudScript("read/getGameData", {});
    // The call is still waiting for its reply here. Only the gateway goes: config keeps the client
    // alive, so the drain below really delivers a reply that has no gateway to go to.
    gateway.reset();
    EXPECT_EQ(BrainCloudInterface::instance, nullptr);
    queue.Drain();
    EXPECT_TRUE(recorder.raised.empty());
}

// isRTTEnabled says that the channel was asked for, while the fake's rttEnabled says that it is
// open. The two differ between enableRTT and the drain.
TEST_F(GatewayTest, EnableRTTOpensTheChannelAndRegistersBothCallbacks) {
    gateway->enableRTT();
    EXPECT_TRUE(gateway->isRTTEnabled);
    EXPECT_EQ(fake->CallsOf("EnableRTT").size(), 1u);
    EXPECT_TRUE(fake->eventCallback);
    EXPECT_FALSE(fake->matchCallback);  // registered once the channel is open
    queue.Drain();
    EXPECT_TRUE(fake->rttEnabled);
    EXPECT_TRUE(fake->matchCallback);

    // Already open: no second opening, the match callback is registered again.
    fake->ClearCalls();
    gateway->enableRTT();
    EXPECT_TRUE(fake->CallsOf("EnableRTT").empty());
    EXPECT_EQ(fake->CallsOf("RegisterRTTAsyncMatchCallback").size(), 1u);

    // Unlike opening, closing shows on both sides at once, without a drain.
    gateway->disableRTT();
    EXPECT_FALSE(gateway->isRTTEnabled);
    EXPECT_FALSE(fake->rttEnabled);
}

TEST_F(GatewayTest, AChannelTheLibraryGivesUpCountsAsOff) {
    // A failed opening: requested until the failure arrives, then off, so the periodic check
    // asks again.
    fake->QueueReply("EnableRTT", FakeBackendClient::Reply::Failure(900, 90001, "refused"));
    gateway->enableRTT();
    EXPECT_TRUE(gateway->isRTTEnabled);
    queue.Drain();
    EXPECT_FALSE(gateway->isRTTEnabled);
    EXPECT_FALSE(fake->matchCallback);
    gateway->enableRTT();
    queue.Drain();
    EXPECT_TRUE(gateway->isRTTEnabled);
    EXPECT_TRUE(fake->matchCallback);

    // An open channel that the library could not bring back.
    fake->DropRTT();
    // The drop also travels through the queue, so until the drain the gateway still believes that
    // the channel is on.
    EXPECT_TRUE(gateway->isRTTEnabled);
    queue.Drain();
    EXPECT_FALSE(gateway->isRTTEnabled);
    // The library reports the channel off, so disabling has nothing to close.
    gateway->disableRTT();
    // The calls were not cleared in this test, so this covers the failed opening and the lost
    // channel too.
    EXPECT_TRUE(fake->CallsOf("DisableRTT").empty());
}

TEST_F(GatewayTest, GeneralEventsWithEventDataAreDeleted) {
    struct Case {
        const char* frame;
        std::vector<std::string> deleted;
    };
    // What decides is whether eventData is present, not what it holds: the empty object of event
    // 13 is enough, while event 14 has none and stays. evId may be a number or a string and is
    // sent on as text, so 12 becomes "12". Frames without data or that are not JSON are passed
    // over.
    const std::vector<Case> cases = {
        {R"({"service":"event","operation":"NEW_EVENT","data":{"evId":12,"eventType":"t","eventData":{"x":1}}})", {"12"}},
        {R"({"service":"event","operation":"NEW_EVENT","data":{"evId":"13","eventData":{}}})", {"13"}},
        {R"({"service":"event","operation":"NEW_EVENT","data":{"evId":14,"eventType":"t"}})", {}},
        {R"({"service":"event","operation":"NEW_EVENT"})", {}},
        {R"(not json)", {}},
    };
    // The channel has to be open with its event callback registered before frames can be pushed.
    gateway->enableRTT();
    queue.Drain();
    for (const auto& c : cases) {
        // Without this, the deletion of event 12 would be counted again for the rows after it.
        fake->ClearCalls();
        ASSERT_TRUE(fake->PushRTTEvent(c.frame));
        queue.Drain();
        std::vector<std::string> deleted;
        for (const auto& call : fake->CallsOf("DeleteIncomingEvent")) deleted.push_back(call.args[0]);
        EXPECT_EQ(deleted, c.deleted) << c.frame;
    }
}

TEST_F(GatewayTest, SendEventRTTSendsTheEventThroughTheClient) {
    gateway->SendEventRTT("opp", "nudge", R"({"x":1})");
    ASSERT_EQ(fake->CallsOf("SendEvent").size(), 1u);
    // Receiver, event type and data arrive in the order given, the data as the same text.
    EXPECT_EQ(fake->CallsOf("SendEvent")[0].args, (std::vector<std::string>{"opp", "nudge", R"({"x":1})"}));
}

TEST_F(GatewayTest, DirectCallsWriteTheirOutcomeToThePlatformLog) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("gateway-log-" + std::to_string(::getpid()));
    ASSERT_TRUE(device::PlatformLog::SetFolder(folder));
    fake->QueueReply("AwardAchievements", FakeBackendClient::Reply::Success(R"({"status":200,"data":{"awarded":["a1"]}})"));
    fake->QueueReply("RegisterPushDeviceToken", FakeBackendClient::Reply::Failure(401, 40101, "no session"));
    gateway->TestAchievement({"a1", "a2"});
    gateway->RegisterForBCPush("token-1");
    queue.Drain();
    // Has to come after the drain, which produces the outcomes, and before the file is read, so
    // that the lines are on disk by then.
    device::PlatformLog::Flush();

    // The ids travel as one comma-separated text.
    EXPECT_EQ(fake->CallsOf("AwardAchievements")[0].args[0], "a1,a2");
    EXPECT_EQ(fake->CallsOf("RegisterPushDeviceToken")[0].args,
              (std::vector<std::string>{"android", "token-1"}));
    std::ifstream in(device::PlatformLog::FilePath());
    std::stringstream text;
    text << in.rdbuf();
    // A success is logged with its whole reply, a failure with status, reason code and message,
    // two spaces apart.
    EXPECT_NE(text.str().find(R"(Success | {"status":200,"data":{"awarded":["a1"]}})"), std::string::npos);
    EXPECT_NE(text.str().find("Failed | 401  40101  no session"), std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST_F(GatewayTest, AuthenticationStateComesFromTheClient) {
    EXPECT_FALSE(gateway->IsAuthenticated());
    EXPECT_EQ(gateway->AuthenticationType(), "");
    // Signs in on the client directly, behind the gateway's back, so the answers below can only
    // come from asking the client.
    fake->AuthenticateAnonymous(true, nullptr, nullptr);
    queue.Drain();
    EXPECT_TRUE(gateway->IsAuthenticated());
    EXPECT_EQ(gateway->AuthenticationType(), "anonymous");
}

}  // namespace
