// Push notifications end to end: two apps on the real service on loopback. Each device saves
// its push id into its player's profile; an invitation sent by one shows "Invitation_Sent" and
// reaches the other device in that player's language, as the in-window banner; a tap opens it;
// a notification for a device that is not running arrives when it starts again.
// A push goes only to a player one plays (an invitation counts) or who has one as a friend.

#include "client/app/App.h"
#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "client/backend/UpdateUserHandler.h"
#include "client/push/PushManager.h"
#include "client/shell/PopupManager.h"
#include "client/text/LanguageManager.h"
#include "platform/cloud/BackendClient.h"
#include "platform/notify/PushClient.h"
#include "tests/client/support/TestApp.h"
#include "tests/client/support/TestService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

using apptest::TestApp;
using apptest::TestService;

// Signs up, stores the player's profile in `language` and lets PushManager save the device's
// push id into it (5 s after start).
::testing::AssertionResult BecomePlayer(TestApp& app, const std::string& name, const std::string& language) {
    if (auto signedUp = app.SignUpAnonymously(); !signedUp) return signedUp;
    app.Use();
    PlayerData user;
    user.userId = app.app().backend().GetStoredProfileId();
    user.userName = name;
    user.userNameLower = name;
    user.language = language;
    DataManager::instance->thisUser = user;
    LanguageManager::instance->ChangeLanguage(language);
    BrainCloudInterface::CallCloudScript("create/createPlayerData", {{"jsondata", ToJsonText(user)}});
    const std::string deviceId = app.app().push().DeviceId();
    if (deviceId.empty()) return ::testing::AssertionFailure() << "the device has no push id";
    app.Advance(6);
    return app.WaitUntil(
        [&] {
            const auto& tokens = DataManager::instance->thisUser->pushTokens;
            return std::find(tokens.begin(), tokens.end(), deviceId) != tokens.end();
        },
        "the push id in the profile");
}

std::string ProfileId(TestApp& app) { return app.app().backend().GetStoredProfileId(); }

// Runs one script on `app` and waits for its answer.
::testing::AssertionResult RunAndWait(TestApp& app, const std::string& script, const CloudScriptData& data) {
    app.Use();
    bool answered = false;
    const auto token = BrainCloudInterface::SubscribeCloudResponse(
        [&](std::string_view, const ResponseData& reply) { answered = answered || reply.scriptName == script; });
    BrainCloudInterface::CallCloudScript(script, data);
    auto done = app.WaitUntil([&] { return answered; }, script);
    app.Use();
    BrainCloudInterface::UnsubscribeCloudResponse(token);
    return done;
}

// A push reaches only a player one plays or who has one as a friend: `app`'s player befriends
// `friendId`, so that friend may push to it.
::testing::AssertionResult Befriend(TestApp& app, const std::string& friendId) {
    return RunAndWait(app, "create/addFriend", {{"friendId", friendId}});
}

std::string PopupId(TestApp& app) {
    app.Use();
    const PopupData* shown = PopupManager::instance ? PopupManager::instance->CurrentData() : nullptr;
    return shown ? shown->id : "";
}

// With QUIBBIX_SCREENSHOTS set to the source tree, the banners are saved as docs/screenshots.
std::optional<std::filesystem::path> Screenshots() {
    const char* source = std::getenv("QUIBBIX_SCREENSHOTS");
    if (!source) return std::nullopt;
    return std::filesystem::path(source) / "docs" / "screenshots";
}

class PushEndToEndTest : public ::testing::Test {
protected:
    TestService service;
    TestApp ann{service, apptest::TestAppOptions::Profile("ann")};
    TestApp bob{service, apptest::TestAppOptions::Profile("bob")};
};

TEST_F(PushEndToEndTest, InvitationShowsItsPopupAndReachesTheOtherDeviceInItsOwnLanguage) {
    ASSERT_TRUE(BecomePlayer(ann, "Ann", "en"));
    ASSERT_TRUE(BecomePlayer(bob, "Bob", "de"));
    ASSERT_TRUE(bob.WaitUntil([&] { return bob.app().push().IsListening(); }, "Bob's device listening"));

    const std::string annId = ProfileId(ann), bobId = ProfileId(bob);  // before Use(): app() switches apps
    ann.Use();
    BrainCloudInterface::CallCloudScript("create/inviteMatch",
                                         {{"playerId", annId}, {"oppId", bobId}, {"pushMessage", std::string("invite")}});
    const bool sent = ann.WaitUntil([&] { return PopupId(ann) == "Invitation_Sent"; }, "the Invitation_Sent popup");
    ASSERT_TRUE(sent);

    ASSERT_TRUE(bob.WaitForText("PushBanner/Card/Body", "Ann hat dich zu einem Spiel eingeladen"));
    bob.Advance(0.5);  // the banner has slid in
    if (auto folder = Screenshots()) {
        EXPECT_TRUE(bob.Screenshot(*folder / "push-banner-de.png"));
    }
    ASSERT_TRUE(bob.Tap("PushBanner/Card"));
    EXPECT_FALSE(bob.IsShown("PushBanner")) << "the tap closes the banner";
    bob.Use();
    EXPECT_TRUE(PushManager::instance->lastOpened.has_value()) << "the tap opens the notification";

    // The other way round, in English, once Bob has said no (one invitation waits per pair).
    ASSERT_TRUE(bob.WaitUntil(
        [&] {
            bob.Use();
            return !DataManager::instance->invitesList.empty();
        },
        "Ann's invitation in Bob's list"));
    bob.Use();
    const InvitesData invitation = DataManager::instance->invitesList.front();
    ASSERT_TRUE(RunAndWait(bob, "update/rejectInvite", {{"ownerId", invitation.ownerId}, {"matchId", invitation.matchId}}));
    bob.Use();
    BrainCloudInterface::CallCloudScript("create/inviteMatch",
                                         {{"playerId", bobId}, {"oppId", annId}, {"pushMessage", std::string("invite")}});
    ASSERT_TRUE(bob.WaitUntil([&] { return PopupId(bob) == "Invitation_Sent"; }, "Bob's Invitation_Sent popup"));
    ASSERT_TRUE(ann.WaitForText("PushBanner/Card/Body", "Bob has invited you to a game"));
    ann.Advance(0.5);
    if (auto folder = Screenshots()) {
        EXPECT_TRUE(ann.Screenshot(*folder / "push-banner-en.png"));
    }
}

TEST_F(PushEndToEndTest, NotificationForADeviceThatIsOfflineArrivesWhenItConnects) {
    ASSERT_TRUE(BecomePlayer(ann, "Ann", "en"));
    ASSERT_TRUE(BecomePlayer(bob, "Bob", "de"));
    ASSERT_TRUE(Befriend(bob, ProfileId(ann)));
    bob.Use();
    const std::string bobsDevice = bob.app().push().DeviceId();
    bob.Restart();
    bob.Frames(1);
    bob.Use();
    ASSERT_EQ(bob.app().push().DeviceId(), bobsDevice) << "the device key is kept in the profile folder";

    // Bob withdraws consent: the device leaves the relay, and the push for it waits there.
    bob.app().push().SetRequiresUserPrivacyConsent(true);
    EXPECT_EQ(bob.app().push().DeviceId(), "");
    ann.Use();
    SendPushDataObject push;
    push.tokens = {bobsDevice};
    push.message = "Ann made a move";
    PushManager::instance->SendPush(push);
    ASSERT_TRUE(ann.WaitUntil([&] { return PushManager::instance->lastSent.has_value(); }, "the post"));
    bob.Advance(2);
    EXPECT_FALSE(bob.IsShown("PushBanner"));

    bob.Use();
    bob.app().push().ProvideUserConsent(true);
    ASSERT_TRUE(bob.WaitForText("PushBanner/Card/Body", "Ann made a move"));
}

TEST(PushDevelopmentTest, DevelopmentSetUpPostsTheRestBodyToTheRestHost) {
    TestService service;
    auto options = apptest::TestAppOptions::Profile("dev");
    options.settings.pushDevelopment = true;
    options.settings.pushRestHost = service.url();
    TestApp dev(service, options);
    TestApp bob(service, apptest::TestAppOptions::Profile("bob"));
    ASSERT_TRUE(dev.SignUpAnonymously());
    ASSERT_TRUE(BecomePlayer(bob, "Bob", "en"));
    ASSERT_TRUE(Befriend(bob, ProfileId(dev)));
    bob.Use();
    const std::string bobsDevice = bob.app().push().DeviceId();
    ASSERT_TRUE(bob.WaitUntil([&] { return bob.app().push().IsListening(); }, "Bob's device listening"));

    dev.Use();
    PushManager::instance->SendPush({{bobsDevice}, "Dev made a move", "en"});
    dev.Frames(10);
    ASSERT_TRUE(bob.WaitForText("PushBanner/Card/Body", "Dev made a move"));
}

}  // namespace
