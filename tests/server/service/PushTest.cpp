/*
 * Plays both ends of the push relay: a signed-in player posts notifications over HTTP, and a
 * device listens on a socket that it opens with its own key. The two are linked by the push id,
 * which is computed from the key and is what the sender puts in the list of recipients. A
 * notification reaches the socket if the device is listening and otherwise waits for it to
 * connect, up to a limit that the fixture sets low. Refusals are checked by connecting afterwards
 * and hearing nothing.
 */
#include "server/service/PushRelay.h"
#include "tests/server/service/ServiceFixture.h"

namespace server::testing {
namespace {

class PushTest : public ServiceTest {
protected:
    // A limit of three lets a handful of posts overflow the queue.
    void Configure(ServiceConfig& config) override { config.limits.maxPendingPushes = 3; }

    Reply Post(const SignIn& sender, const Json& body) {
        return Send(port_, Method::Post, "/api/v1/notifications", body.dump(),
                    {{"Authorization", "Bearer " + sender.session}, {"Content-Type", "application/json"}});
    }

    // Builds a post that the service accepts. The refusal cases start from it and spoil one thing
    // each, such as the app id or the contents.
    static Json Body(const std::vector<std::string>& pushIds, const std::string& text,
                     const std::string& appId = "test-push-app") {
        Json body;
        body["app_id"] = appId;
        body["contents"]["en"] = text;
        body["isAndroid"] = true;
        body["isIos"] = true;
        body["ios_badgeType"] = "Increase";
        body["ios_badgeCount"] = 1;
        body["include_player_ids"] = pushIds;
        return body;
    }

    const std::string key_ = "device-key-0123456789abcdefghijklmnop";
    // Initialised from key_, so key_ has to stay declared above it: members are initialised in
    // order of declaration.
    const std::string pushId_ = PushRelay::PushIdOf(key_);
};

// The id must be the same each time it is computed and change when one character is added to the
// key. Forty spaces are refused although the accepted key is shorter, so length alone does not
// make a device key.
TEST_F(PushTest, PushIdsAreDerivedFromTheDeviceKey) {
    EXPECT_EQ(pushId_.size(), 36u);
    EXPECT_EQ(pushId_, PushRelay::PushIdOf(key_));
    EXPECT_NE(pushId_, PushRelay::PushIdOf(key_ + "x"));
    EXPECT_FALSE(PushRelay::IsDeviceKey("short"));
    EXPECT_FALSE(PushRelay::IsDeviceKey(std::string(40, ' ')));
    EXPECT_TRUE(PushRelay::IsDeviceKey(key_));
}

TEST_F(PushTest, AListeningDeviceReceivesTheNotification) {
    auto sender = NewPlayer();
    auto device = Socket("/api/v1/push", "Device " + key_);
    auto hello = device->ReadUntil("push", "CONNECTED");
    ASSERT_TRUE(hello);
    EXPECT_EQ((*hello)["data"]["pushId"], pushId_);

    // The answer counts the ids addressed and not the devices reached: it says 2 although nobody
    // listens as "someone-else".
    auto reply = Post(sender, Body({pushId_, "someone-else"}, "Ann made a \"move\""));
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json()["data"]["recipients"], 2);
    auto frame = device->ReadUntil("push", "NOTIFICATION");
    ASSERT_TRUE(frame);
    EXPECT_EQ((*frame)["data"]["contents"]["en"], "Ann made a \"move\"");
    EXPECT_EQ((*frame)["data"]["notificationId"], reply.json()["data"]["notificationId"]);
    EXPECT_EQ((*frame)["data"]["ios_badgeCount"], 1);
}

// Five posts, n0 to n4, against a limit of three: the oldest, n0 and n1, are dropped, and the rest
// arrive in the order posted. The reading loop ends once 500 ms pass without a notification.
TEST_F(PushTest, NotificationsWaitBoundedForTheDevice) {
    auto sender = NewPlayer();
    for (int i = 0; i < 5; ++i) ASSERT_EQ(Post(sender, Body({pushId_}, "n" + std::to_string(i))).status, 200);
    auto device = Socket("/api/v1/push", "Device " + key_);
    std::vector<std::string> texts;
    while (auto frame = device->ReadUntil("push", "NOTIFICATION", std::chrono::milliseconds(500))) {
        texts.push_back((*frame)["data"]["contents"]["en"]);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"n2", "n3", "n4"}));  // the newest three
    // Delivered once: a second connection gets nothing more.
    auto again = Socket("/api/v1/push", "Device " + key_);
    EXPECT_FALSE(again->ReadUntil("push", "NOTIFICATION", std::chrono::milliseconds(300)));
}

TEST_F(PushTest, RefusedPostsDeliverNothing) {
    auto sender = NewPlayer();
    Json noContents = Body({pushId_}, "x");
    noContents.erase("contents");
    Json badIds = Body({pushId_}, "x");
    badIds["include_player_ids"] = {1, 2};
    struct Case {
        std::string body;
        std::string session;
        int status;
        int reason;
    } cases[] = {
        {Body({pushId_}, "x", "another-app").dump(), sender.session, 403, 40304},
        {Body({pushId_}, "x").dump(), "", 401, 40101},
        {"{not json", sender.session, 400, 40001},
        {noContents.dump(), sender.session, 400, 40001},
        {badIds.dump(), sender.session, 400, 40001},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> headers;
        // The case with an empty session sends no Authorization header at all, which gives 401 and
        // not 400.
        if (!c.session.empty()) headers["Authorization"] = "Bearer " + c.session;
        auto reply = Send(port_, Method::Post, "/api/v1/notifications", c.body, headers);
        EXPECT_EQ(reply.status, c.status) << c.body;
        EXPECT_EQ(reply.json()["reason_code"], c.reason) << c.body;
    }
    // Waiting notifications are handed over on connect, so silence here shows that no refused post
    // was queued.
    auto device = Socket("/api/v1/push", "Device " + key_);
    EXPECT_FALSE(device->ReadUntil("push", "NOTIFICATION", std::chrono::milliseconds(300)));
}

// A refused handshake surfaces as an exception from Socket. The last case has a valid key under
// the wrong scheme, so the word before the key matters too.
TEST_F(PushTest, ListeningNeedsADeviceKey) {
    EXPECT_THROW(Socket("/api/v1/push", ""), std::runtime_error);
    EXPECT_THROW(Socket("/api/v1/push", "Device short"), std::runtime_error);
    EXPECT_THROW(Socket("/api/v1/push", "Bearer " + key_), std::runtime_error);
}

}  // namespace
}  // namespace server::testing
