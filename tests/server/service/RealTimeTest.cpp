/*
 * Checks the real-time channel and the script hook end to end, from the HTTP call to the frame on
 * a socket. An event is stored, goes to the recipient's open sockets, and is sent again on later
 * connects until the recipient deletes it. Scripts run through the same call endpoint and get a
 * context through which they queue match events, events and pushes; an error they throw becomes
 * the answer's status and reason code. ScriptHookTest replaces the service that the base fixture
 * made, since registration has to come before Start.
 */
#include "server/service/PushRelay.h"
#include "server/service/ScriptError.h"
#include "tests/server/service/ServiceFixture.h"

namespace server::testing {
namespace {

// Scripts registered the way the game scripts are, to exercise the hook end to end.
class RealTimeTest : public ServiceTest {
protected:
    // The reply comes back unchecked, so the same helper serves runs that should succeed and runs
    // that should be refused.
    Reply Run(const SignIn& who, const std::string& script, const Json& scriptData) {
        return Call("script", "RUN", {{"scriptName", script}, {"scriptData", scriptData}}, who.session);
    }
};

// Scripts must be registered before Start, so this fixture builds its own service.
class ScriptHookTest : public RealTimeTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // The first service is destroyed before its successor is built, so that two services never
        // run on the same configuration at once.
        service_.reset();
        service_ = std::make_unique<Service>(config_);
        auto& scripts = service_->Scripts();
        scripts.Register("test/echo", [](ScriptContext& ctx, const Json& data) {
            Json out;
            out["@caller"] = ctx.ProfileId();
            out["@sysAdmin"] = ctx.IsSysAdmin();
            out["@got"] = data;
            out["@now"] = ctx.NowMs();
            return out;
        });
        // Queues a match event and an event for the opponent. A missing "opponent" or "matchId"
        // makes at() throw, which the caller sees as 400 with reason 40001.
        scripts.Register("test/notifyOpponent", [](ScriptContext& ctx, const Json& data) {
            std::string to = data.at("opponent").get<std::string>();
            Json status = {{"gameState", "accepted"}, {"nextPlayer", to}, {"lastMove", "1"}};
            ctx.SendMatchEvent(to, "SUBMIT_TURN", data.at("matchId").get<std::string>(), status);
            ctx.SendEvent(to, "turn", {{"matchId", data["matchId"]}});
            // The refusal comes after both sends, so a test can check that a failed run takes back
            // what it had already queued.
            if (data.value("fail", false)) throw ScriptError(400, 45001, "refused on purpose");
            return Json{{"@sent", true}};
        });
        scripts.Register("admin/onlyAdmins", [](ScriptContext& ctx, const Json&) {
            ctx.RequireSysAdmin();
            return Json::object();
        });
        // Not a ScriptError, so it carries no status of its own and must come out as 500 with
        // reason 50001.
        scripts.Register("test/crash", [](ScriptContext&, const Json&) -> Json { throw std::logic_error("bug"); });
        // The interval is an hour, far longer than a test, so the test runs the task by name. A
        // task has no caller, hence the empty profile id.
        scripts.RegisterTask("test/sweep", std::chrono::seconds(3600), [this](ScriptContext& ctx) {
            EXPECT_EQ(ctx.ProfileId(), "");
            ctx.SendPush({PushRelay::PushIdOf(deviceKey_)}, "swept");
        });
        // Overwrites the port of the service that was replaced, so that requests reach this one.
        port_ = service_->Start();
    }

    const std::string deviceKey_ = std::string(40, 'k');
};

TEST_F(RealTimeTest, AnEventReachesBothSocketsOfAPlayer) {
    auto ann = Anonymous("install-ann-0001");
    // The same installation signs in again with Ann's profile id, which gives a second session on
    // one profile, as from two devices.
    auto annPhone = Anonymous("install-ann-0001", false, ann.profileId);
    auto bob = NewPlayer();
    auto first = RealTimeSocket(ann);
    auto second = RealTimeSocket(annPhone);
    auto bobSocket = RealTimeSocket(bob);

    auto sent = Call("event", "SEND", {{"toProfileId", ann.profileId}, {"eventType", "nudge"}, {"eventData", {{"x", 1}}}},
                     bob.session);
    ASSERT_EQ(sent.status, 200) << sent.body;
    auto evId = sent.json()["data"]["evId"];
    for (auto* socket : {first.get(), second.get()}) {
        auto frame = socket->ReadUntil("event", "NEW_EVENT");
        ASSERT_TRUE(frame);
        EXPECT_EQ((*frame)["data"]["evId"], evId);
        EXPECT_EQ((*frame)["data"]["eventType"], "nudge");
        EXPECT_EQ((*frame)["data"]["eventData"], Json({{"x", 1}}));
        EXPECT_EQ((*frame)["data"]["fromProfileId"], bob.profileId);
    }
    // The sender's own socket must stay silent; the event goes to the recipient alone.
    EXPECT_FALSE(bobSocket->Read(std::chrono::milliseconds(200)));
}

TEST_F(RealTimeTest, StoredEventsArriveOnConnectUntilDeleted) {
    auto ann = NewPlayer();
    auto bob = NewPlayer();
    auto sent = Call("event", "SEND", {{"toProfileId", ann.profileId}, {"eventType", "hello"}, {"eventData", Json::object()}},
                     bob.session);
    ASSERT_EQ(sent.status, 200);
    std::int64_t evId = sent.json()["data"]["evId"];
    {
        // Nobody was connected when the event was sent, so this frame comes from the store. The
        // socket closes at the end of the block, and the listing afterwards shows that delivery
        // does not remove the event.
        auto socket = RealTimeSocket(ann);
        auto frame = socket->ReadUntil("event", "NEW_EVENT");
        ASSERT_TRUE(frame);
        EXPECT_EQ((*frame)["data"]["evId"], evId);
    }
    auto listed = Call("event", "LIST_INCOMING", Json::object(), ann.session);
    EXPECT_EQ(listed.json()["data"]["events"].size(), 1u);
    // Only the recipient deletes it; a text id works as well as a number.
    EXPECT_EQ(Call("event", "DELETE_INCOMING", {{"evId", evId}}, bob.session).status, 404);
    // The sender got 404 just above, as if the event did not exist. The recipient's delete
    // succeeds once, and a repeat is 404 because the event is gone.
    EXPECT_EQ(Call("event", "DELETE_INCOMING", {{"evId", std::to_string(evId)}}, ann.session).status, 200);
    EXPECT_EQ(Call("event", "DELETE_INCOMING", {{"evId", evId}}, ann.session).status, 404);
    auto socket = RealTimeSocket(ann);
    EXPECT_FALSE(socket->ReadUntil("event", "NEW_EVENT", std::chrono::milliseconds(300)));
}

// In order: an unknown recipient, an empty type, data that is not an object, and data that is too
// large. The last three are addressed to Bob himself, so the closing check on his events shows
// that none of them was stored.
TEST_F(RealTimeTest, EventsToNobodyOrMalformedAreRefused) {
    auto bob = NewPlayer();
    struct Case {
        Json data;
        int status;
    } cases[] = {
        {{{"toProfileId", "0123456789abcdef0123456789abcdef"}, {"eventType", "x"}, {"eventData", Json::object()}}, 404},
        {{{"toProfileId", bob.profileId}, {"eventType", ""}, {"eventData", Json::object()}}, 400},
        {{{"toProfileId", bob.profileId}, {"eventType", "x"}, {"eventData", "text"}}, 400},
        {{{"toProfileId", bob.profileId}, {"eventType", "x"}, {"eventData", {{"big", std::string(70000, 'a')}}}}, 400},
    };
    // The message is cut to 80 characters because one case carries 70000.
    for (const auto& c : cases) EXPECT_EQ(Call("event", "SEND", c.data, bob.session).status, c.status) << c.data.dump().substr(0, 80);
    EXPECT_TRUE(service_->Accounts().EventsFor(bob.profileId).empty());
}

TEST_F(RealTimeTest, TheChannelNeedsAValidSession) {
    // No session, a session nobody has, and a path that does not exist even for a valid session:
    // each fails the handshake.
    EXPECT_THROW(Socket("/api/v1/rtt", ""), std::runtime_error);
    EXPECT_THROW(Socket("/api/v1/rtt", "Bearer " + std::string(64, '0')), std::runtime_error);
    EXPECT_THROW(Socket("/api/v1/nowhere", "Bearer " + NewPlayer().session), std::runtime_error);
    // A plain GET without a WebSocket upgrade gets 400, although it carries no session either.
    auto plain = Send(port_, Method::Get, "/api/v1/rtt", "");
    EXPECT_EQ(plain.status, 400);
}

TEST_F(ScriptHookTest, ScriptsGetTheCallerAndTheirDataAndAnswerTheResponse) {
    auto ann = NewPlayer();
    // In the JSON library's initializer lists, {"x", "y"} is an array, since an object needs a
    // list of pairs. The dump checked below shows it as ["x","y"].
    auto reply = Run(ann, "test/echo", {{"a", "1"}, {"b", {"x", "y"}}});
    ASSERT_EQ(reply.status, 200) << reply.body;
    auto json = reply.json();
    EXPECT_EQ(json["data"]["success"], true);
    EXPECT_EQ(json["data"]["response"]["@caller"], ann.profileId);
    EXPECT_EQ(json["data"]["response"]["@sysAdmin"], false);
    EXPECT_EQ(json["data"]["response"]["@got"], Json({{"a", "1"}, {"b", {"x", "y"}}}));
    // Scripts read the fixture's clock and not the system's, so the times can be compared exactly.
    EXPECT_EQ(json["data"]["response"]["@now"], nowMs_.load());
    // Member order is kept, as the client writes it.
    EXPECT_EQ(json["data"]["response"]["@got"].dump(), R"({"a":"1","b":["x","y"]})");
}

// A ScriptError passes its own status and reason through, as 400 and 45001 do here, while other
// failures are mapped by the service.
TEST_F(ScriptHookTest, ScriptErrorsBecomeErrorAnswers) {
    auto ann = NewPlayer();
    struct Case {
        std::string script;
        Json data;
        int status;
        int reason;
    } cases[] = {
        {"test/missing", Json::object(), 404, 40403},
        {"test/notifyOpponent", Json::object(), 400, 40001},  // .at() of a missing member
        {"test/notifyOpponent", {{"opponent", ann.profileId}, {"matchId", "m1"}, {"fail", true}}, 400, 45001},
        {"admin/onlyAdmins", Json::object(), 403, 40305},
        {"test/crash", Json::object(), 500, 50001},
    };
    for (const auto& c : cases) {
        auto reply = Run(ann, c.script, c.data);
        EXPECT_EQ(reply.status, c.status) << c.script;
        EXPECT_EQ(reply.json()["reason_code"], c.reason) << c.script;
    }
    // The refused run sent and stored nothing.
    EXPECT_TRUE(service_->Accounts().EventsFor(ann.profileId).empty());
    // Ann's existing session is used again after the change, so the admin right takes effect
    // without a new sign-in.
    ASSERT_TRUE(service_->Accounts().SetSysAdmin(ann.profileId, true));
    EXPECT_EQ(Run(ann, "admin/onlyAdmins", Json::object()).status, 200);
}

TEST_F(ScriptHookTest, MatchEventsFromScriptsReachThePlayersSockets) {
    auto ann = NewPlayer();
    auto bob = NewPlayer();
    auto bobSocket = RealTimeSocket(bob);
    auto reply = Run(ann, "test/notifyOpponent", {{"opponent", bob.profileId}, {"matchId", "m-42"}});
    ASSERT_EQ(reply.status, 200) << reply.body;
    // The frames are read in the order in which the script queued them, the match event before the
    // ordinary event.
    auto frame = bobSocket->ReadUntil("asyncMatch", "SUBMIT_TURN");
    ASSERT_TRUE(frame);
    EXPECT_EQ((*frame)["data"]["matchId"], "m-42");
    EXPECT_EQ((*frame)["data"]["status"]["nextPlayer"], bob.profileId);
    // A match event sent by a script names no sender, whereas the ordinary event below carries the
    // profile id of the player who ran it.
    EXPECT_EQ((*frame)["data"]["from"], Json::object());
    auto event = bobSocket->ReadUntil("event", "NEW_EVENT");
    ASSERT_TRUE(event);
    EXPECT_EQ((*event)["data"]["eventType"], "turn");
    EXPECT_EQ((*event)["data"]["fromProfileId"], ann.profileId);
}

TEST_F(ScriptHookTest, TasksRunOnRequestAndSendWhatTheyQueue) {
    auto device = Socket("/api/v1/push", "Device " + deviceKey_);
    ASSERT_TRUE(device->ReadUntil("push", "CONNECTED"));
    service_->RunTask("test/sweep");
    auto frame = device->ReadUntil("push", "NOTIFICATION");
    ASSERT_TRUE(frame);
    EXPECT_EQ((*frame)["data"]["contents"]["en"], "swept");
    // An unknown task name throws to the caller instead of being ignored.
    EXPECT_THROW(service_->RunTask("test/none"), std::out_of_range);
}

}  // namespace
}  // namespace server::testing
