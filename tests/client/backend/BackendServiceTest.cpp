// The real backend client and gateway against the real service, in-process on 127.0.0.1 and a
// free port: sign-up, a stored identity across a restart of the client, a routed script reply,
// real-time frames, the gateway deleting the general events it receives, a channel coming back
// after the service restarted, and a service that is gone.

#include "client/backend/BCConfig.h"
#include "client/backend/BrainCloudInterface.h"
#include "client/backend/UpdateUserHandler.h"
#include "platform/cloud/NetBackendClient.h"
#include "platform/cloud/ReasonCodes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/net/Client.h"
#include "server/service/Service.h"
#include "tests/client/support/TestService.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// The answer to one call as the callbacks saw it. After a success, status 200 and reason 0 are
// filled in by Recorder rather than reported by the client, and text is the reply's JSON. After a
// failure all three come from the client and text is its message.
struct Outcome {
    bool success = false;
    int status = 0;
    int reason = 0;
    std::string text;
    std::thread::id thread;
};

// Collects the answer to one asynchronous call. Both callbacks capture this object's address, so a
// Recorder has to stay in place until the call has answered; the tests keep one per call on the
// stack and drain until outcome is set. An empty outcome means no answer yet, and a second answer
// would overwrite the first.
struct Recorder {
    std::optional<Outcome> outcome;
    cloud::SuccessCallback Success() {
        return [this](const std::string& json) {
            outcome = Outcome{true, 200, 0, json, std::this_thread::get_id()};
        };
    }
    cloud::FailureCallback Failure() {
        return [this](int status, int reason, const std::string& message) {
            outcome = Outcome{false, status, reason, message, std::this_thread::get_id()};
        };
    }
    // Parses the reply afresh on each call. Call it only after a success: an empty outcome can't
    // be read, and a failure's text is a message that need not be JSON. A reply object without
    // "data" gives null, so a missing field shows up in the caller's comparison or get.
    Json Data() const { return Json::parse(outcome->text)["data"]; }
};

using apptest::DrainUntil;

// Gives each test its own service, with the scripts below, and one queue for its clients. The
// test's thread plays the main thread: callbacks run when it drains the queue, so a test makes a
// call, drains until the Recorder is filled, then checks the outcome.
class BackendServiceTest : public ::testing::Test {
protected:
    // Runs after the test body's locals, clients included, are gone, and before the queue and the
    // service are destroyed. Some tests have stopped the service themselves by then, so Stop is
    // called a second time for them.
    void TearDown() override {
        service.service().Stop();
    }

    // Static because it is handed to the service as the fixture's member is initialised, before
    // there is a test to work on. What a script returns reaches the client under data.response of
    // the reply.
    static void RegisterTestScripts(server::ScriptRegistry& scripts) {
        // Stands in for the profile save: answers what it was given.
        scripts.Register("update/updateUserData", [](server::ScriptContext& context, const nlohmann::ordered_json& data) {
            return nlohmann::ordered_json{{"@saved", data}, {"@caller", context.ProfileId()}};
        });
        // How many incoming events wait for the caller.
        scripts.Register("test/incomingEvents", [](server::ScriptContext& context, const nlohmann::ordered_json&) {
            // Lets a test look at the service's own store from outside, which is how the deletion
            // by the gateway is observed.
            return nlohmann::ordered_json{{"@count", context.Accounts().EventsFor(context.ProfileId()).size()}};
        });
        // Sends the caller a submitted-turn frame on the real-time channel.
        scripts.Register("test/sendMatchEvent", [](server::ScriptContext& context, const nlohmann::ordered_json& data) {
            // The caller is both the recipient and the next player, so one client can trigger a
            // frame and receive it. lastMove is the text "2", not a number, and the test expects
            // it back as text.
            context.SendMatchEvent(context.ProfileId(), "SUBMIT_TURN", data.at("matchId").get<std::string>(),
                                   nlohmann::ordered_json{{"lastMove", "2"}, {"nextPlayer", context.ProfileId()}});
            return nlohmann::ordered_json::object();
        });
    }

    // The profile name stands for a device: two clients given the same name share a folder and so
    // the stored identity, while a new name is a device that has never signed in.
    cloud::Settings Settings(const std::string& profile) const {
        cloud::Settings settings;
        settings.serverUrl = service.service().BaseUrl();
        settings.profileFolder = service.folder() / profile;
        return settings;
    }

    // Signs up anonymously on the given device folder and returns the client with its session. A
    // function that returns a value can't use the ASSERT macros, so a failed sign-up is recorded
    // as a test failure but the client is returned all the same.
    std::unique_ptr<cloud::NetBackendClient> SignedUpClient(const std::string& profile) {
        auto client = std::make_unique<cloud::NetBackendClient>(queue);
        client->Initialize(Settings(profile));
        Recorder signUp;
        client->AuthenticateAnonymous(true, signUp.Success(), signUp.Failure());
        EXPECT_TRUE(DrainUntil(queue, [&] { return signUp.outcome.has_value(); }));
        // The outcome is tested before it is read, in the condition and in the message, because
        // the line above carries on when no answer came.
        EXPECT_TRUE(signUp.outcome && signUp.outcome->success) << (signUp.outcome ? signUp.outcome->text : "");
        return client;
    }

    // Declared before the queue, so it is destroyed after it; TearDown has already stopped it by
    // then.
    apptest::TestService service{RegisterTestScripts};
    engine::MainThreadQueue queue;
};

TEST_F(BackendServiceTest, AnonymousSignUpIsStoredAndReconnectsAfterARestartOfTheClient) {
    std::string profileId;
    {
        // This client lives only inside the block. Whatever the second client knows about the
        // player can therefore come only from the device folder.
        auto client = std::make_unique<cloud::NetBackendClient>(queue);
        client->Initialize(Settings("device"));
        EXPECT_FALSE(client->IsAuthenticated());
        Recorder signUp;
        client->AuthenticateAnonymous(true, signUp.Success(), signUp.Failure());
        ASSERT_TRUE(DrainUntil(queue, [&] { return signUp.outcome.has_value(); }));
        ASSERT_TRUE(signUp.outcome->success) << signUp.outcome->text;
        // The callback has to run on the thread that drains the queue, not on a network thread.
        EXPECT_EQ(signUp.outcome->thread, std::this_thread::get_id());
        // An empty folder leads to a new profile. The reconnect further down gets false here
        // together with the same profile id, which shows that it resumed the account instead of
        // creating another.
        EXPECT_TRUE(signUp.Data()["newUser"].get<bool>());
        profileId = signUp.Data()["profileId"].get<std::string>();
        EXPECT_FALSE(profileId.empty());
        EXPECT_TRUE(client->IsAuthenticated());
        EXPECT_EQ(client->GetStoredProfileId(), profileId);
        EXPECT_EQ(client->GetStoredAuthenticationType(), "anonymous");
        EXPECT_FALSE(client->GetStoredAnonymousId().empty());
    }

    // A new client object on the same device folder: not signed in, but it knows who it was.
    auto restarted = std::make_unique<cloud::NetBackendClient>(queue);
    restarted->Initialize(Settings("device"));
    EXPECT_FALSE(restarted->IsAuthenticated());
    EXPECT_EQ(restarted->GetStoredProfileId(), profileId);
    Recorder reconnect;
    restarted->Reconnect(reconnect.Success(), reconnect.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return reconnect.outcome.has_value(); }));
    ASSERT_TRUE(reconnect.outcome->success) << reconnect.outcome->text;
    EXPECT_EQ(reconnect.Data()["profileId"], profileId);
    EXPECT_FALSE(reconnect.Data()["newUser"].get<bool>());
    EXPECT_TRUE(restarted->IsAuthenticated());

    // Another device never reconnects: nothing is stored there, and nothing is created.
    auto other = std::make_unique<cloud::NetBackendClient>(queue);
    other->Initialize(Settings("other-device"));
    Recorder refused;
    other->Reconnect(refused.Success(), refused.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return refused.outcome.has_value(); }));
    EXPECT_FALSE(refused.outcome->success);
    // The reason, not just the failure, is checked: it tells a device with nothing stored from a
    // sign-in that was tried and turned down.
    EXPECT_EQ(refused.outcome->reason, cloud::kReasonNoStoredIdentity);
}

// A name and password attached on one device must lead a second device, with its own folder, to
// the same profile. The wrong password is tried first, so the test also shows that a refused
// sign-in leaves neither a session nor a stored profile behind.
TEST_F(BackendServiceTest, UniversalIdentityAttachedByOneDeviceSignsInOnAnother) {
    auto first = SignedUpClient("first");
    const std::string profileId = first->GetStoredProfileId();
    Recorder attach;
    // Attaching adds a way to sign in to the profile the client is already signed in to; the
    // second device later finds that same profile id.
    first->AttachUniversalIdentity("Ann", "secret-1", attach.Success(), attach.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return attach.outcome.has_value(); }));
    ASSERT_TRUE(attach.outcome->success) << attach.outcome->text;

    auto second = std::make_unique<cloud::NetBackendClient>(queue);
    second->Initialize(Settings("second"));
    Recorder wrong;
    second->AuthenticateUniversal("Ann", "wrong-password", false, wrong.Success(), wrong.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return wrong.outcome.has_value(); }));
    EXPECT_FALSE(wrong.outcome->success);
    EXPECT_EQ(wrong.outcome->status, 403);
    EXPECT_EQ(wrong.outcome->reason, 40301);
    EXPECT_FALSE(second->IsAuthenticated());
    // A refused attempt must not write an identity, or a restart of this device would try to
    // resume an account it never got into.
    EXPECT_EQ(second->GetStoredProfileId(), "");

    Recorder right;
    second->AuthenticateUniversal("Ann", "secret-1", false, right.Success(), right.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return right.outcome.has_value(); }));
    ASSERT_TRUE(right.outcome->success) << right.outcome->text;
    EXPECT_EQ(second->GetStoredProfileId(), profileId);
    EXPECT_EQ(second->GetStoredAuthenticationType(), "universal");

    Recorder logout;
    second->Logout(logout.Success(), logout.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return logout.outcome.has_value(); }));
    EXPECT_TRUE(logout.outcome->success);
    EXPECT_FALSE(second->IsAuthenticated());
}

// After a password sign-in, a restarted client must resume without the password, from what the
// folder holds. It is tried on an empty device and on one that belonged to another player, and at
// the end the device that created the profile must still get in.
TEST_F(BackendServiceTest, PasswordSignInReconnectsAfterARestartOfTheClient) {
    auto owner = SignedUpClient("owner");
    const std::string profileId = owner->GetStoredProfileId();
    Recorder attach;
    owner->AttachUniversalIdentity("Ann", "secret-1", attach.Success(), attach.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return attach.outcome.has_value(); }));
    ASSERT_TRUE(attach.outcome->success) << attach.outcome->text;

    // A fresh device, and one that still holds the installation id of another player.
    SignedUpClient("used-device").reset();
    // Both folders go through the same steps, and the trace adds the folder's name to a failure
    // message. An ASSERT that fails leaves the whole test, so the second folder is not tried after
    // that.
    for (const std::string folder : {"fresh-device", "used-device"}) {
        SCOPED_TRACE(folder);
        {
            // Again limited to the block, so the restarted client below starts from the folder
            // alone.
            auto client = std::make_unique<cloud::NetBackendClient>(queue);
            client->Initialize(Settings(folder));
            Recorder signIn;
            client->AuthenticateUniversal("Ann", "secret-1", false, signIn.Success(), signIn.Failure());
            ASSERT_TRUE(DrainUntil(queue, [&] { return signIn.outcome.has_value(); }));
            ASSERT_TRUE(signIn.outcome->success) << signIn.outcome->text;
            // The service confirms that this installation now belongs to the account. On
            // "used-device" that matters most: its id came from another player's sign-up and must
            // lead to Ann's profile from now on.
            EXPECT_TRUE(signIn.Data()["installationLinked"].get<bool>());
            EXPECT_EQ(client->GetStoredProfileId(), profileId);
        }
        auto restarted = std::make_unique<cloud::NetBackendClient>(queue);
        restarted->Initialize(Settings(folder));
        // Checked before the reconnect, so the id is read from the folder and not from a new
        // reply.
        EXPECT_EQ(restarted->GetStoredProfileId(), profileId);
        EXPECT_EQ(restarted->GetStoredAuthenticationType(), "universal");
        Recorder reconnect;
        restarted->Reconnect(reconnect.Success(), reconnect.Failure());
        ASSERT_TRUE(DrainUntil(queue, [&] { return reconnect.outcome.has_value(); }));
        ASSERT_TRUE(reconnect.outcome->success) << reconnect.outcome->text;
        EXPECT_EQ(reconnect.Data()["profileId"], profileId);
        EXPECT_TRUE(restarted->IsAuthenticated());
        // Resuming keeps the kind the player signed in with.
        EXPECT_EQ(restarted->GetStoredAuthenticationType(), "universal");
    }

    // The device that created the profile keeps its own installation id.
    auto first = std::make_unique<cloud::NetBackendClient>(queue);
    // A second client object on the owner's folder. Its reconnect shows that linking the two other
    // devices did not take the profile away from the first one.
    first->Initialize(Settings("owner"));
    Recorder firstAgain;
    first->Reconnect(firstAgain.Success(), firstAgain.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return firstAgain.outcome.has_value(); }));
    ASSERT_TRUE(firstAgain.outcome->success) << firstAgain.outcome->text;
    EXPECT_EQ(firstAgain.Data()["profileId"], profileId);
}

// Sends one script that exists and one that doesn't, and follows both replies through the gateway.
// The general subscription must see both, the handler of the first script only its own, and all of
// it on the main thread.
TEST_F(BackendServiceTest, ScriptReplyIsRoutedToItsHandlerOnTheMainThread) {
    auto client = SignedUpClient("device");
    const std::string profileId = client->GetStoredProfileId();
    // The config takes over the client and the local pointer is null afterwards, which is why the
    // profile id was read first. The gateway is given the config's address, so the config is
    // declared before it and outlives it.
    BCConfig config(std::move(client), Settings("device"));
    BrainCloudInterface gateway(&config);
    ASSERT_TRUE(gateway.IsAuthenticated());  // initialising again keeps the session

    std::vector<ResponseData> outcomes;
    std::vector<std::thread::id> outcomeThreads;
    // This subscription gets successes and failures alike, so the test can wait for two outcomes
    // whatever became of each call.
    const auto outcomeToken = BrainCloudInterface::SubscribeCloudResponse([&](std::string_view, const ResponseData& data) {
        outcomes.push_back(data);
        outcomeThreads.push_back(std::this_thread::get_id());
    });
    int handled = 0;
    std::thread::id handledOn;
    // Tied to the user-data script only. A count of exactly 1 at the end shows that the failed
    // call was not routed here as well.
    const auto handlerToken = UpdateUserHandler::onUpdateUserDataResponse.Subscribe([&](std::string_view, const ResponseData& data) {
        ++handled;
        handledOn = std::this_thread::get_id();
        EXPECT_FALSE(data.hasErrors);
    });

    const std::string profileJson = R"({"userName":"Ann","fullProfile":false})";
    // The profile is passed as a string that happens to contain JSON, next to a real number. The
    // script echoes both, so the checks below show that the string arrives unparsed and the 3 is
    // still a number.
    BrainCloudInterface::CallCloudScript("update/updateUserData", {{"json", profileJson}, {"version", 3}});
    BrainCloudInterface::CallCloudScript("read/noSuchScript", {});
    // Only the outcomes are waited for. The check on handled relies on the handler having run by
    // the time both outcomes are in.
    ASSERT_TRUE(DrainUntil(queue, [&] { return outcomes.size() == 2; }));
    BrainCloudInterface::UnsubscribeCloudResponse(outcomeToken);
    UpdateUserHandler::onUpdateUserDataResponse.Unsubscribe(handlerToken);

    // The replies may come in either order; each is told apart by its script name.
    const auto success = std::find_if(outcomes.begin(), outcomes.end(), [](const auto& d) { return !d.hasErrors; });
    const auto failure = std::find_if(outcomes.begin(), outcomes.end(), [](const auto& d) { return d.hasErrors; });
    ASSERT_NE(success, outcomes.end());
    ASSERT_NE(failure, outcomes.end());
    EXPECT_EQ(success->scriptName, "update/updateUserData");
    const auto reply = Json::parse(success->responseData);
    EXPECT_EQ(reply["data"]["response"]["@saved"]["json"], profileJson);
    EXPECT_EQ(reply["data"]["response"]["@saved"]["version"], 3);
    EXPECT_EQ(reply["data"]["response"]["@caller"], profileId);
    // A failure names its script and says what the service answered.
    EXPECT_EQ(failure->scriptName, "read/noSuchScript");
    const auto refusal = BrainCloudInterface::FailureOf(*failure);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->status, 200);
    // The service was reached and said no. A transport failure would mean that no answer came at
    // all, the case that ServiceThatIsGoneGivesFailureCallbacks covers for the client.
    EXPECT_FALSE(refusal->IsTransport());

    EXPECT_EQ(handled, 1);
    EXPECT_EQ(handledOn, std::this_thread::get_id());
    for (const auto& id : outcomeThreads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(BackendServiceTest, RealTimeFramesArriveThroughTheRegisteredCallbacks) {
    auto receiver = SignedUpClient("receiver");
    auto sender = SignedUpClient("sender");
    const std::string receiverId = receiver->GetStoredProfileId();

    std::vector<Json> events;
    std::vector<Json> matches;
    // Both callbacks are registered before the channel is opened, so no frame can arrive without a
    // receiver.
    receiver->RegisterRTTEventCallback([&](const std::string& json) { events.push_back(Json::parse(json)); });
    receiver->RegisterRTTAsyncMatchCallback([&](const std::string& json) { matches.push_back(Json::parse(json)); });
    Recorder enabled;
    receiver->EnableRTT(enabled.Success(), enabled.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return enabled.outcome.has_value(); }));
    ASSERT_TRUE(enabled.outcome->success) << enabled.outcome->text;
    EXPECT_TRUE(receiver->IsRTTEnabled());
    // The client's success and the service's own socket count are separate facts. Waiting for the
    // count makes sure that the nudge below is sent to a receiver the service knows to be
    // connected.
    ASSERT_TRUE(DrainUntil(queue, [&] { return service.service().RealTimeSocketsOf(receiverId) == 1; }));

    Recorder sent;
    // The event's data goes out as JSON text and must come in as an object, so x can be read from
    // it directly below.
    sender->SendEvent(receiverId, "nudge", R"({"x":1})", sent.Success(), sent.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return sent.outcome.has_value(); }));
    ASSERT_TRUE(sent.outcome->success) << sent.outcome->text;
    ASSERT_TRUE(DrainUntil(queue, [&] { return !events.empty(); }));
    EXPECT_EQ(events[0]["service"], "event");
    EXPECT_EQ(events[0]["data"]["eventType"], "nudge");
    EXPECT_EQ(events[0]["data"]["eventData"]["x"], 1);

    Recorder deleted;
    // dump() gives the id as JSON text, so a numeric id becomes its digits.
    receiver->DeleteIncomingEvent(events[0]["data"]["evId"].dump(), deleted.Success(), deleted.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return deleted.outcome.has_value(); }));
    EXPECT_TRUE(deleted.outcome->success) << deleted.outcome->text;

    Recorder script;
    receiver->RunScript("test/sendMatchEvent", R"({"matchId":"m1"})", script.Success(), script.Failure());
    // The frame is what counts here. The script's own reply is not waited for or checked.
    ASSERT_TRUE(DrainUntil(queue, [&] { return !matches.empty(); }));
    EXPECT_EQ(matches[0]["service"], "asyncMatch");
    EXPECT_EQ(matches[0]["operation"], "SUBMIT_TURN");
    EXPECT_EQ(matches[0]["data"]["matchId"], "m1");
    EXPECT_EQ(matches[0]["data"]["status"]["lastMove"], "2");

    receiver->DisableRTT();
    // Checked without draining the queue: the client counts as off as soon as DisableRTT returns.
    EXPECT_FALSE(receiver->IsRTTEnabled());
}

TEST_F(BackendServiceTest, GatewaySwitchesTheChannelOnAndOff) {
    auto client = SignedUpClient("receiver");
    const std::string receiverId = client->GetStoredProfileId();
    BCConfig config(std::move(client), Settings("receiver"));
    BrainCloudInterface gateway(&config);

    gateway.enableRTT();
    // The gateway's flag is set by the request itself, before the queue has been drained. The
    // client reports the channel as on only after the answer has come in, hence the wait on the
    // next line.
    EXPECT_TRUE(gateway.isRTTEnabled);
    ASSERT_TRUE(DrainUntil(queue, [&] { return config._bc->IsRTTEnabled(); }));
    ASSERT_TRUE(DrainUntil(queue, [&] { return service.service().RealTimeSocketsOf(receiverId) == 1; }));

    gateway.enableRTT();  // already open: no second socket
    queue.Drain();
    EXPECT_EQ(service.service().RealTimeSocketsOf(receiverId), 1);

    gateway.disableRTT();
    EXPECT_FALSE(gateway.isRTTEnabled);
    EXPECT_FALSE(config._bc->IsRTTEnabled());
    // The client is off at once, but the service learns of the closed socket over the network, so
    // its count has to be waited for.
    ASSERT_TRUE(DrainUntil(queue, [&] { return service.service().RealTimeSocketsOf(receiverId) == 0; }));
}

TEST_F(BackendServiceTest, GatewayDeletesTheGeneralEventsItReceives) {
    auto client = SignedUpClient("receiver");
    auto sender = SignedUpClient("sender");
    const std::string receiverId = client->GetStoredProfileId();
    BCConfig config(std::move(client), Settings("receiver"));
    BrainCloudInterface gateway(&config);
    gateway.enableRTT();
    ASSERT_TRUE(DrainUntil(queue, [&] { return service.service().RealTimeSocketsOf(receiverId) == 1; }));

    // Asks the service how many events it still holds for the receiver. It goes through config._bc
    // because the client was moved into the config. A failed call gives -1, which can't be
    // mistaken for the 0 the test is looking for.
    auto incoming = [&] {
        Recorder count;
        config._bc->RunScript("test/incomingEvents", "{}", count.Success(), count.Failure());
        EXPECT_TRUE(DrainUntil(queue, [&] { return count.outcome.has_value(); }));
        EXPECT_TRUE(count.outcome && count.outcome->success) << (count.outcome ? count.outcome->text : "");
        return count.outcome && count.outcome->success ? count.Data()["response"]["@count"].get<int>() : -1;
    };

    Recorder sent;
    sender->SendEvent(receiverId, "nudge", R"({"x":1})", sent.Success(), sent.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return sent.outcome.has_value(); }));
    ASSERT_TRUE(sent.outcome->success) << sent.outcome->text;
    // Stored before the sender is answered; gone once the receiver's gateway has seen the frame.
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    // Each count drains the queue while it waits for its reply, and that draining also lets the
    // gateway handle the frame and send its deletion. The first count may thus be 1 and a later
    // one 0; the time limit ends the loop if 0 never comes.
    int left = incoming();
    while (left != 0 && std::chrono::steady_clock::now() < giveUp) left = incoming();
    EXPECT_EQ(left, 0);
}

// Returned as a vector so that the test can upload these bytes and later compare the download with
// them byte for byte.
std::vector<std::uint8_t> TinyPng() {
    // A whole 1 x 1 picture: the service decodes uploads completely.
    const unsigned char bytes[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4,
        0x89, 0x00, 0x00, 0x00, 0x0B, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60, 0x00, 0x02, 0x00,
        0x00, 0x05, 0x00, 0x01, 0x7A, 0x5E, 0xAB, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44,
        0xAE, 0x42, 0x60, 0x82};
    return {std::begin(bytes), std::end(bytes)};
}

TEST_F(BackendServiceTest, PictureUploadIsDownloadableAtItsCloudLocation) {
    auto client = SignedUpClient("device");
    const auto png = TinyPng();
    Recorder upload;
    // A name that would be a path elsewhere stays a name.
    client->UploadFileFromMemory("userPictures/", "Ann/../x", true, true, png, upload.Success(), upload.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return upload.outcome.has_value(); }));
    ASSERT_TRUE(upload.outcome->success) << upload.outcome->text;
    const auto details = upload.Data()["fileDetails"];
    EXPECT_EQ(details["cloudFilename"], "Ann/../x");
    const std::string location = details["cloudLocation"].get<std::string>();
    // The location is the profile id, the folder with its slash, and the escaped name. In
    // "Ann/../x" each slash becomes %2F and each dot %2E, giving Ann%2F%2E%2E%2Fx, a single path
    // segment that can't climb out of the folder.
    EXPECT_EQ(location, client->GetStoredProfileId() + "/userPictures/Ann%2F%2E%2E%2Fx");

    // A plain HTTP client that is given no session or headers, so the picture is fetched by its
    // address alone. It shares the queue, so its answer arrives through the same draining.
    net::Client web(queue);
    std::optional<net::HttpResponse> download;
    web.Send({"GET", service.service().BaseUrl() + "/downloader/" + location, {}, "", 10s},
             [&](const net::HttpResponse& response) { download = response; });
    ASSERT_TRUE(DrainUntil(queue, [&] { return download.has_value(); }));
    EXPECT_EQ(download->status, 200);
    // The expected string is built from the whole range, because the picture contains zero bytes
    // at which a C string would end.
    EXPECT_EQ(download->body, std::string(png.begin(), png.end()));

    Recorder picture;
    client->UpdateUserPictureUrl(service.service().BaseUrl() + "/downloader/" + location, picture.Success(), picture.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return picture.outcome.has_value(); }));
    EXPECT_TRUE(picture.outcome->success) << picture.outcome->text;

    Recorder notImage;
    // The same call with two bytes of text. The content decides, not the name or folder, and 415
    // is HTTP's status for an unsupported media type.
    client->UploadFileFromMemory("userPictures/", "Ann", true, true, {'h', 'i'}, notImage.Success(), notImage.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return notImage.outcome.has_value(); }));
    EXPECT_FALSE(notImage.outcome->success);
    EXPECT_EQ(notImage.outcome->status, 415);
}

TEST_F(BackendServiceTest, AccountOperationsAnswerThroughTheirCallbacks) {
    auto client = SignedUpClient("device");

    Recorder award;
    client->AwardAchievements({"firstWin"}, award.Success(), award.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return award.outcome.has_value(); }));
    ASSERT_TRUE(award.outcome->success) << award.outcome->text;
    EXPECT_EQ(award.Data()["awarded"], Json::array({"firstWin"}));

    Recorder push;
    client->RegisterPushDeviceToken("android", "device-token-1", push.Success(), push.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return push.outcome.has_value(); }));
    EXPECT_TRUE(push.outcome->success) << push.outcome->text;

    Recorder email;
    client->AttachEmailIdentity("ann@example.org", "secret-12", email.Success(), email.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return email.outcome.has_value(); }));
    ASSERT_TRUE(email.outcome->success) << email.outcome->text;

    auto laptop = std::make_unique<cloud::NetBackendClient>(queue);
    laptop->Initialize(Settings("laptop"));
    Recorder byEmail;
    // Written with other capitals than the attached address, and still expected to reach the same
    // profile.
    laptop->AuthenticateEmailPassword("Ann@Example.org", "secret-12", false, byEmail.Success(), byEmail.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return byEmail.outcome.has_value(); }));
    ASSERT_TRUE(byEmail.outcome->success) << byEmail.outcome->text;
    EXPECT_EQ(laptop->GetStoredProfileId(), client->GetStoredProfileId());
    EXPECT_EQ(laptop->GetStoredAuthenticationType(), "email");

    Recorder apple;
    // This sign-in is answered with 501, HTTP's "not implemented". It is made by a client that
    // already has a session, so that the effect of a refusal on that session can be checked.
    laptop->AuthenticateApple("apple-user", "token", true, apple.Success(), apple.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return apple.outcome.has_value(); }));
    EXPECT_FALSE(apple.outcome->success);
    EXPECT_EQ(apple.outcome->status, 501);
    EXPECT_EQ(apple.outcome->reason, 50101);
    EXPECT_TRUE(laptop->IsAuthenticated());  // a refused sign-in keeps the session it had

    Recorder removed;
    client->DeleteUser(removed.Success(), removed.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return removed.outcome.has_value(); }));
    ASSERT_TRUE(removed.outcome->success) << removed.outcome->text;
    EXPECT_FALSE(client->IsAuthenticated());

    // The other device's session ended with the account: its next call is refused and it
    // counts as signed out from then on.
    Recorder afterDelete;
    // The script is registered in this fixture, so the 401 must come from the ended session and
    // not from an unknown name.
    laptop->RunScript("update/updateUserData", "{}", afterDelete.Success(), afterDelete.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return afterDelete.outcome.has_value(); }));
    EXPECT_FALSE(afterDelete.outcome->success);
    EXPECT_EQ(afterDelete.outcome->status, 401);
    EXPECT_FALSE(laptop->IsAuthenticated());
}

TEST_F(BackendServiceTest, ServiceThatIsGoneGivesFailureCallbacks) {
    auto client = SignedUpClient("device");
    Recorder enabled;
    client->EnableRTT(enabled.Success(), enabled.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return enabled.outcome.has_value(); }));
    ASSERT_TRUE(enabled.outcome->success);

    service.service().Stop();
    // Nothing is called on the client between the stop and this wait: it has to find out by itself
    // that the channel is gone.
    ASSERT_TRUE(DrainUntil(queue, [&] { return !client->IsRTTEnabled(); }));

    Recorder script;
    client->RunScript("update/updateUserData", "{}", script.Success(), script.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return script.outcome.has_value(); }));
    EXPECT_FALSE(script.outcome->success);
    // No HTTP answer exists here, so the client supplies a status of its own, and the reason says
    // that the network failed.
    EXPECT_EQ(script.outcome->status, cloud::kClientErrorStatus);
    EXPECT_EQ(script.outcome->reason, cloud::kReasonNetworkError);

    // Opening the channel against a stopped service must also end in the failure callback; a call
    // that never answered would leave its caller waiting.
    Recorder again;
    client->EnableRTT(again.Success(), again.Failure());
    ASSERT_TRUE(DrainUntil(queue, [&] { return again.outcome.has_value(); }));
    EXPECT_FALSE(again.outcome->success);
    EXPECT_EQ(again.outcome->status, cloud::kClientErrorStatus);
}

// A client whose dropped channel comes back on a virtual clock, stepped frame by frame.
class ReconnectingChannelTest : public BackendServiceTest {
protected:
    void SetUp() override {
        cloud::Settings settings = Settings("receiver");
        // The waits double from 0.5 s up to the cap: 0.5, 1, 2, then 2 again instead of 4. A wait
        // may be shorter than that; the give-up test counts on at least half of each, 2.75 s in
        // all.
        settings.rttReconnect = {.firstDelaySeconds = 0.5, .maxDelaySeconds = 2, .maxAttempts = 4};
        // Bound to the engine and not to the fixture's queue. This client's callbacks and back-off
        // advance only while Run steps frames; draining the queue leaves it untouched.
        receiver = std::make_unique<cloud::NetBackendClient>(engine);
        receiver->Initialize(settings);
        Recorder signUp;
        receiver->AuthenticateAnonymous(true, signUp.Success(), signUp.Failure());
        ASSERT_TRUE(Run([&] { return signUp.outcome.has_value(); }));
        ASSERT_TRUE(signUp.outcome->success) << signUp.outcome->text;
        receiverId = receiver->GetStoredProfileId();
        receiver->RegisterRTTEventCallback([this](const std::string& json) { events.push_back(Json::parse(json)); });
        // Counts the channel being given up for good, not each drop: it stays 0 when the channel
        // comes back, and reopened goes up instead.
        receiver->RegisterRTTClosedCallback([this] { ++closed; });
        receiver->RegisterRTTReopenedCallback([this] { ++reopened; });
        Recorder enabled;
        receiver->EnableRTT(enabled.Success(), enabled.Failure());
        ASSERT_TRUE(Run([&] { return enabled.outcome.has_value(); }));
        ASSERT_TRUE(enabled.outcome->success) << enabled.outcome->text;
        ASSERT_TRUE(Run([&] { return service.service().RealTimeSocketsOf(receiverId) == 1; }));
    }

    // Frames of the virtual clock until `done` holds; false after 30 s of real time.
    bool Run(const std::function<bool()>& done) {
        // The limit is real time although the frames are virtual, so a condition that never holds
        // can't hang the test. The condition is tested first, and one that already holds steps no
        // frame.
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            engine.StepFrame();
            // The sockets work in real time, so each frame leaves them a moment; without it the
            // virtual clock would race ahead of the network.
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Seconds of the virtual clock, which need not take as long in real time.
    void RunFor(double seconds) {
        const double until = engine.Time() + seconds;
        Run([&] { return engine.Time() >= until; });
    }

    // Sends from a new device named after the type, so each type used in a test gets its own
    // sender. It drains only the queue, which leaves the receiver's clock standing still. A failed
    // ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void SendEventToReceiver(const std::string& type) {
        auto sender = SignedUpClient("sender-" + type);
        Recorder sent;
        sender->SendEvent(receiverId, type, "{}", sent.Success(), sent.Failure());
        ASSERT_TRUE(DrainUntil(queue, [&] { return sent.outcome.has_value(); }));
        ASSERT_TRUE(sent.outcome->success) << sent.outcome->text;
    }

    // Declared before the receiver, which works on it, so the receiver is destroyed first.
    engine::Engine engine{engine::Engine::Clock::Virtual};
    std::unique_ptr<cloud::NetBackendClient> receiver;
    std::string receiverId;
    std::vector<Json> events;
    int closed = 0;
    int reopened = 0;
};

TEST_F(ReconnectingChannelTest, ComesBackAfterARestartOfTheServiceWithTheEventsSentMeanwhile) {
    service.Restart();
    // The back-off runs on the virtual clock, which stands still here: the channel is still
    // down when this event is sent, so the service stores it.
    ASSERT_NO_FATAL_FAILURE(SendEventToReceiver("meanwhile"));
    // Only now does the clock move: the wait runs out, the channel reopens and the stored event is
    // delivered.
    ASSERT_TRUE(Run([&] { return !events.empty(); }));
    EXPECT_EQ(events[0]["data"]["eventType"], "meanwhile");
    EXPECT_TRUE(receiver->IsRTTEnabled());
    EXPECT_EQ(service.service().RealTimeSocketsOf(receiverId), 1);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(reopened, 1);

    // And the channel carries what happens later, through the same callback.
    ASSERT_NO_FATAL_FAILURE(SendEventToReceiver("later"));
    ASSERT_TRUE(Run([&] { return events.size() == 2; }));
    EXPECT_EQ(events[1]["data"]["eventType"], "later");
}

TEST_F(ReconnectingChannelTest, GivesUpAfterItsAttemptsWhileTheServiceStaysAway) {
    service.service().Stop();
    ASSERT_TRUE(Run([&] { return closed == 1; }));
    EXPECT_FALSE(receiver->IsRTTEnabled());
    // Four attempts after waits of at least 0.25, 0.5, 1 and 1 s: not before 2.75 s.
    EXPECT_GE(engine.Time(), 2.75);
    service.Restart();
    // Longer than the longest wait of 2 s, so an attempt still pending would have connected by
    // now. None may: after giving up, the return of the service changes nothing.
    RunFor(5);
    EXPECT_EQ(service.service().RealTimeSocketsOf(receiverId), 0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(reopened, 0);
}

TEST_F(ReconnectingChannelTest, DisablingStopsBringingItBack) {
    service.service().Stop();
    // Shorter than the least first wait of 0.25 s, so no attempt has been made yet when the
    // channel is switched off.
    RunFor(0.1);  // the drop is noticed; the first attempt waits
    // A channel waiting to come back still counts as enabled; it stops doing so when the attempts
    // run out or it is disabled.
    EXPECT_TRUE(receiver->IsRTTEnabled());
    receiver->DisableRTT();
    EXPECT_FALSE(receiver->IsRTTEnabled());
    service.Restart();
    RunFor(5);
    EXPECT_EQ(service.service().RealTimeSocketsOf(receiverId), 0);
    // Switching off on purpose is not reported as a lost channel.
    EXPECT_EQ(closed, 0);
}

}  // namespace
