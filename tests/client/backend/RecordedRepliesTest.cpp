// The player's data round trip on the real service, in-process on loopback: a new player's
// record is created, the initial data fills the store, a profile save is answered, and after a
// password and an e-mail are attached the initial data lists both identities. Every reply is
// compared, member by member, with the recorded reply the unit tests replay; with
// QUIBBIX_RECORD_FIXTURES=1 the replies are recorded instead.

#include "ReplyFixtures.h"

#include "client/backend/BCConfig.h"
#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "client/backend/InitialDataHandler.h"
#include "client/backend/UpdateUserHandler.h"
#include "client/text/LanguageManager.h"
#include "client/tutorial/HowToPlayController.h"
#include "platform/cloud/NetBackendClient.h"
#include "platform/device/Preferences.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/ui/Resources.h"
#include "server/service/Service.h"
#include "tests/client/support/TestService.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The client a test builds hands its results over through `queue`, so the helpers pair each
// request with a drain of that queue; a wait without a drain would never see the answer.
class RecordedRepliesTest : public ::testing::Test {
protected:
    void SetUp() override { ui::Resources::SetRoot(QUIBBIX_RESOURCE_DIR); }

    // Runs after the test body's locals, the client among them, are gone, but before the fixture's
    // own members are destroyed.
    void TearDown() override {
        service.service().Stop();
    }

    bool DrainUntil(const std::function<bool()>& done) { return apptest::DrainUntil(queue, done); }

    // Runs the script through the gateway and hands back the raw reply it routed.
    std::string Call(const std::string& script, const CloudScriptData& arguments) {
        // Stays empty until a reply is routed, which tells "no reply" from "an empty reply". If
        // the wait fails, both expectations report it and an empty string is returned instead of
        // reading an absent value.
        std::optional<ResponseData> outcome;
        // Subscribed before the call, so the reply can't be missed. The listener doesn't look at
        // the script name and keeps whichever reply comes, so calls through this helper have to
        // run one after another.
        const auto token = BrainCloudInterface::SubscribeCloudResponse(
            [&](std::string_view, const ResponseData& data) { outcome = data; });
        BrainCloudInterface::CallCloudScript(script, arguments);
        EXPECT_TRUE(DrainUntil([&] { return outcome.has_value(); })) << script;
        // The listener writes to a local by reference, so it has to be gone before this function
        // returns.
        BrainCloudInterface::UnsubscribeCloudResponse(token);
        EXPECT_TRUE(outcome && !outcome->hasErrors) << script;
        return outcome ? outcome->responseData : "";
    }

    // Works in one of two modes: when recording, the raw text replaces the fixture and nothing is
    // compared; otherwise the fixture is only read.
    void CompareWithFixture(const std::string& name, const std::string& reply) {
        if (fixtures::Recording()) {
            fixtures::Record(name, reply);
            return;
        }
        // Ids and other values may differ from run to run, so only shapes are compared. Member
        // order counts too, because ordered_json keeps it, and the indented dump puts members on
        // separate lines, which makes a mismatch easy to find.
        EXPECT_EQ(fixtures::Shape(nlohmann::ordered_json::parse(reply)).dump(2),
                  fixtures::Shape(fixtures::Reply(name)).dump(2))
            << "the service's reply no longer has the recorded shape of " << name
            << "; record again with QUIBBIX_RECORD_FIXTURES=1";
    }

    // Turns a callback-style request into a blocking one. The step is handed a success and a
    // failure callback, and whichever runs ends the wait.
    template <class Step>
    void Await(Step step) {
        bool done = false, succeeded = false;
        // Success sets both flags; failure sets only `done`, so the wait ends at once and the
        // second assertion still fails.
        step([&](const std::string&) { done = succeeded = true; },
             [&](int, int, const std::string& message) {
                 done = true;
                 ADD_FAILURE() << message;
             });
        ASSERT_TRUE(DrainUntil([&] { return done; }));
        ASSERT_TRUE(succeeded);
    }

    // Declared before the queue and therefore destroyed after it.
    apptest::TestService service;
    engine::MainThreadQueue queue;
};

TEST_F(RecordedRepliesTest, NewPlayerIsCreatedLoadedSavedAndSecured) {
    cloud::Settings settings;
    settings.serverUrl = service.service().BaseUrl();
    settings.profileFolder = service.folder() / "device";
    auto client = std::make_unique<cloud::NetBackendClient>(queue);
    client->Initialize(settings);
    Await([&](auto ok, auto failed) { client->AuthenticateAnonymous(true, ok, failed); });
    // Read now because the client is moved into the config below and this pointer can't be used
    // afterwards. The id serves as the record's userId and as the playerId of both loads.
    const std::string profileId = client->GetStoredProfileId();

    BCConfig config(std::move(client), settings);
    BrainCloudInterface gateway(&config);
    device::Preferences preferences;
    // The global points at a local, so it is set back to null before the body ends.
    device::Preferences::current = &preferences;
    LanguageManager language;
    HowToPlayController howTo;
    DataManager store;
    // Counters for the typed events: they show that a reply also reached its handler, which the
    // comparison of the raw text can't tell.
    int initialEvents = 0, updateEvents = 0;
    const auto initialToken = InitialDataHandler::onInitialDataResponse.Subscribe(
        [&](std::string_view, const ResponseData&) { ++initialEvents; });
    const auto updateToken = UpdateUserHandler::onUpdateUserDataResponse.Subscribe(
        [&](std::string_view, const ResponseData&) { ++updateEvents; });

    PlayerData user;
    user.userId = profileId;
    user.userName = "Ann";
    user.userNameLower = "ann";
    user.country = "DK";
    user.language = "da";
    user.appVersion = 1;
    store.thisUser = user;
    CompareWithFixture("create-player", Call("create/createPlayerData", {{"jsondata", ToJsonText(user)}}));
    EXPECT_TRUE(howTo.isWelcome);

    // Emptied so that the user checked below must come from the service's reply and not from the
    // record assigned above.
    store.thisUser.reset();
    CompareWithFixture("initial-data-new-player", Call("read/getInitialDataNew", {{"playerId", profileId}}));
    EXPECT_EQ(initialEvents, 1);
    ASSERT_TRUE(store.thisUser);
    EXPECT_EQ(store.thisUser->userId, profileId);
    EXPECT_EQ(store.thisUser->userName, "Ann");
    EXPECT_EQ(language.currLang, "da");
    EXPECT_TRUE(store.isAnonymous);
    EXPECT_TRUE(store.identities.empty());
    // A player without results gets four "---" places and four default-constructed board entries,
    // not empty lists.
    EXPECT_EQ(store.rankPoints, std::vector<std::string>(4, "---"));
    EXPECT_EQ(store.allLastBoards, std::vector<LastRank>(4));

    store.thisUser->language = "de";
    CompareWithFixture("update-user", Call("update/updateUserData", {{"json", ToJsonText(*store.thisUser)}}));
    EXPECT_EQ(updateEvents, 1);

    Await([&](auto ok, auto failed) { config._bc->AttachUniversalIdentity("Ann", "secret-one", ok, failed); });
    Await([&](auto ok, auto failed) { config._bc->AttachEmailIdentity("ann@example.com", "secret-one", ok, failed); });
    CompareWithFixture("initial-data-secured", Call("read/getInitialDataNew", {{"playerId", profileId}}));
    // The counter runs on from the first load, so two means exactly one more event.
    EXPECT_EQ(initialEvents, 2);
    EXPECT_EQ(store.thisUser->language, "de") << "the save was kept";
    EXPECT_EQ(language.currLang, "de");
    EXPECT_FALSE(store.isAnonymous);
    // The two lists run in parallel: index 0 pairs "Email" with the address, index 1 "Universal"
    // with the name. The e-mail comes first although it was attached second.
    EXPECT_EQ(store.identities, (std::vector<std::string>{"Email", "Universal"}));
    EXPECT_EQ(store.identitieIds, (std::vector<std::string>{"ann@example.com", "Ann"}));
    EXPECT_EQ(preferences.GetInt("isAnonymous"), 0);

    device::Preferences::current = nullptr;
    // Both events are static and outlive this body, while their listeners hold references to its
    // counters.
    InitialDataHandler::onInitialDataResponse.Unsubscribe(initialToken);
    UpdateUserHandler::onUpdateUserDataResponse.Unsubscribe(updateToken);
}

}  // namespace
