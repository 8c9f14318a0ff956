/*
 * Drives the sign-in component and the account views through ShellFixture, with a scripted backend
 * instead of the network. A test sets the stored ids and queues replies on the fake, triggers an
 * action, advances time with Run and then checks the recorded calls, the popup and the active
 * view. A reply has to be queued before the action that uses it. ClearCalls separates the traffic
 * of the set-up from the calls a test is about.
 */
#include "../support/ShellFixture.h"

#include "client/account/BCAuthenticator.h"
#include "client/account/LoginView.h"
#include "client/account/ResetPasswordView.h"
#include "client/account/SignupView.h"
#include "client/shell/PopupManager.h"
#include "client/shell/ViewsManager.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UIObject.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using cloud::FakeBackendClient;
using Names = std::vector<std::string>;

class BCAuthenticatorTest : public ShellFixture {
protected:
    BCAuthenticator& auth() { return *screens.authenticator; }
    ViewsManager& views() { return *screens.views; }

    // The language manager switches the authenticator on; it checks for a user when it starts.
    void SwitchOn() {
        Run(0.1);
        screens.authenticator->object()->SetActive(true);
        // Cleared after the activation but before the next frames run: the check for a user goes
        // out in those frames, so its Reconnect stays in the record for the tests to count.
        fake->ClearCalls();
        Run(0.05);
    }

    // A device with a player who signed in before.
    void StoreIdentity(const std::string& profile) {
        fake->anonymousId = "install-1";
        fake->profileId = profile;
        fake->profileIdOnSignIn = profile;  // a reconnect answers with the stored profile
    }

    void SignedInOnWelcome() {
        StoreIdentity("p-1");
        SwitchOn();
        // Gives the resume and its follow-up requests time to finish, so that they fall before the
        // ClearCalls at the end and not into the test.
        Run(1.0);
        views().OpenInitialView(false);
        Run(1.0);
        fake->ClearCalls();
    }
};

TEST_F(BCAuthenticatorTest, AFreshDeviceShowsTheWelcomeViewHalfASecondAfterTheFailedResume) {
    SwitchOn();
    EXPECT_EQ(fake->CallsOf("Reconnect").size(), 1u);
    // SwitchOn has already run 0.05 s, so the first check falls at about 0.45 s, just before the
    // half second, and the next at about 0.65 s, just after it.
    Run(0.4);
    EXPECT_EQ(views().activeView, nullptr);
    Run(0.2);
    EXPECT_EQ(views().activeView, views().welcomeView);
    EXPECT_TRUE(Scripts().empty());
    EXPECT_EQ(ShownPop(), nullptr) << "no message";
}

TEST_F(BCAuthenticatorTest, AStoredIdentityResumesAndAsksForTheInitialDataOfThatProfile) {
    StoreIdentity("p-77");
    SwitchOn();
    Run(0.2);
    EXPECT_EQ(Scripts(), Names{"read/getInitialDataNew"});
    EXPECT_EQ(ScriptArgs("read/getInitialDataNew"), R"({"playerId":"p-77"})");
    Run(1.0);
    // About 1.25 s have passed, well beyond the half second after which a failed resume opens the
    // welcome view, so its absence doesn't just mean that it is late.
    EXPECT_NE(views().activeView, views().welcomeView);
}

TEST_F(BCAuthenticatorTest, ARefusedStoredIdentityFallsBackToTheWelcomeView) {
    StoreIdentity("p-1");
    // Queued before SwitchOn because the Reconnect goes out during it. With the stored ids and no
    // queued reply the resume would succeed, as in the test above.
    fake->QueueReply("Reconnect", FakeBackendClient::Reply::Failure(403, 40206, "refused"));
    SwitchOn();
    Run(0.7);
    EXPECT_EQ(views().activeView, views().welcomeView);
    EXPECT_TRUE(Scripts().empty());
}

TEST_F(BCAuthenticatorTest, SignUpWithAnEmptyNameShowsThePopupAndSendsNothing) {
    SwitchOn();
    Run(1.0);
    // Drops the Reconnect of the start, so that the empty record checked below speaks for the
    // sign-up press alone.
    fake->ClearCalls();
    screens.signup->userNameField->SetText("");
    screens.signup->Createuser();
    Run(0.2);
    ASSERT_TRUE(PopShown("CreateUserError"));
    EXPECT_EQ(ShownPop()->headLine, "Registration failed");
    EXPECT_EQ(ShownPop()->content, "Please type a user name.");
    EXPECT_EQ(ShownPop()->buttons, Names{"Try again"});
    EXPECT_TRUE(fake->calls().empty());
    EXPECT_FALSE(app.shouldSpin);
}

TEST_F(BCAuthenticatorTest, SignUpStartsAFreshIdentityAndCreatesThePlayerWithTheName) {
    SignedInOnWelcome();
    // Differs from the stored p-1, so the checks below can tell the new player from the earlier
    // one.
    fake->profileIdOnSignIn = "p-new";
    app.appVersion = 31;
    screens.signup->userNameField->SetText("Åse Berg");
    screens.signup->Createuser();
    // Checked before any time runs: Createuser itself asks for the spinner and clears the ids,
    // without waiting for a reply.
    EXPECT_TRUE(app.shouldSpin);
    EXPECT_TRUE(fake->anonymousId.empty()) << "the earlier player's ids are cleared before signing up";
    EXPECT_TRUE(fake->profileId.empty());
    Run(0.2);
    ASSERT_EQ(fake->CallsOf("AuthenticateAnonymous").size(), 1u);
    // The argument is the create flag: signing up asks for a new profile, whereas logging in sends
    // false.
    EXPECT_EQ(fake->CallsOf("AuthenticateAnonymous")[0].args, Names{"true"});
    EXPECT_FALSE(app.shouldSpin);
    EXPECT_FALSE(screens.mainSpinner->activeSelf());
    ASSERT_EQ(Scripts(), Names{"create/createPlayerData"});
    // The player record travels as a JSON text inside the JSON arguments, hence the two parses.
    const auto args = nlohmann::json::parse(ScriptArgs("create/createPlayerData"));
    const auto player = nlohmann::json::parse(args.at("jsondata").get<std::string>());
    EXPECT_EQ(player.at("userId"), "p-new");
    EXPECT_EQ(player.at("userName"), "Åse Berg");
    // Lower-casing has to cover letters beyond ASCII: "Å" becomes "å", which an ASCII-only
    // conversion would leave as it is.
    EXPECT_EQ(player.at("userNameLower"), "åse berg");
    EXPECT_EQ(player.at("appVersion"), 31);
    EXPECT_EQ(player.at("language"), "en");
    EXPECT_EQ(player.at("country"), "DK");
    EXPECT_EQ(player.at("fullProfile"), false);
    ASSERT_TRUE(data.thisUser.has_value());
    EXPECT_EQ(data.thisUser->userId, "p-new");
}

TEST_F(BCAuthenticatorTest, AFailedSignUpClosesTheSpinnerAndKeepsTheTypedName) {
    SignedInOnWelcome();
    views().OpenView("SignupView");
    Run(1.0);
    fake->QueueReply("AuthenticateAnonymous", FakeBackendClient::Reply::Failure(900, 90001, "network"));
    screens.signup->userNameField->SetText("Ann");
    screens.signup->Createuser();
    // Longer than the popup delays seen in the other tests, so a message that was merely delayed
    // would show up here.
    Run(1.5);
    EXPECT_FALSE(app.shouldSpin);
    EXPECT_FALSE(screens.mainSpinner->activeSelf());
    EXPECT_TRUE(Scripts().empty());
    EXPECT_EQ(ShownPop(), nullptr);
    EXPECT_EQ(screens.signup->userNameField->text(), "Ann");
    EXPECT_EQ(views().activeView->name(), "SignupView");
}

TEST_F(BCAuthenticatorTest, LogInUsesEmailForAnAddressAndTheUserNameOtherwise) {
    struct Case {
        const char* name;
        const char* operation;
    };
    // The "@" decides: "annexample.com" has a dot like an address but no "@", and so logs in as a
    // user name.
    for (const Case& c : {Case{"ann@example.com", "AuthenticateEmailPassword"},
                          Case{"annexample.com", "AuthenticateUniversal"}, Case{"Ann", "AuthenticateUniversal"}}) {
        SCOPED_TRACE(c.name);
        fake->ClearCalls();
        // A different id in each round ties the request for the initial data to this round's
        // sign-in: after "Ann" it must ask for p-Ann.
        fake->profileIdOnSignIn = std::string("p-") + c.name;
        screens.login->username->SetText(c.name);
        screens.login->password->SetText("secret");
        screens.login->Login();
        Run(0.2);
        const auto calls = fake->CallsOf(c.operation);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args, (Names{c.name, "secret", "false"})) << "never creates a profile";
        EXPECT_EQ(ScriptArgs("read/getInitialDataNew"), std::string(R"({"playerId":"p-)") + c.name + "\"}");
    }
}

TEST_F(BCAuthenticatorTest, AWrongPasswordShowsTheLoginError) {
    fake->QueueReply("AuthenticateUniversal", FakeBackendClient::Reply::Failure(403, 40307, "wrong password"));
    screens.login->username->SetText("Ann");
    screens.login->password->SetText("wrong");
    screens.login->Login();
    Run(0.2);
    // The log-in failure uses the same popup id as a sign-up with an empty name, so only the
    // headline and the content tell the two apart.
    ASSERT_TRUE(PopShown("CreateUserError"));
    EXPECT_EQ(ShownPop()->headLine, "Could not log in");
    EXPECT_EQ(ShownPop()->content, "The name or the password is wrong.");
    EXPECT_EQ(ShownPop()->buttons, Names{"OK"});
    EXPECT_TRUE(Scripts().empty());
}

TEST_F(BCAuthenticatorTest, LogOutClearsTheIdsAndThePreferencesAndReturnsToWelcome) {
    StoreIdentity("p-1");
    SwitchOn();
    Run(0.2);
    // Leaves the welcome view out of play beforehand, so finding it active at the end is a result
    // of the log-out.
    views().OpenInitialView(true);
    Run(1.0);
    // Each key is written first; otherwise HasKey would also be false for a key that was never
    // set, and the loop at the end would prove nothing.
    for (const char* key : {"isAnonymous", "anonymous", "leaderror", "showSysLog", "colorScheme"}) prefs.SetInt(key, 1);
    auth().LogOut();
    Run(1.0);
    EXPECT_EQ(fake->CallsOf("Logout").size(), 1u);
    EXPECT_TRUE(fake->anonymousId.empty());
    EXPECT_TRUE(fake->profileId.empty());
    EXPECT_EQ(views().activeView, views().welcomeView);
    for (const char* key : {"isAnonymous", "anonymous", "leaderror", "showSysLog", "colorScheme"}) {
        EXPECT_FALSE(prefs.HasKey(key)) << key;
    }
}

TEST_F(BCAuthenticatorTest, AFailedLogOutChangesNothing) {
    StoreIdentity("p-1");
    SwitchOn();
    Run(0.2);
    views().OpenInitialView(true);
    Run(1.0);
    prefs.SetInt("colorScheme", 1);
    // Same set-up as the successful log-out, but with a refused reply: ids, preferences and view
    // may change only once the backend has confirmed.
    fake->QueueReply("Logout", FakeBackendClient::Reply::Failure(900, 90001, "network"));
    auth().LogOut();
    Run(1.0);
    EXPECT_EQ(fake->profileId, "p-1");
    EXPECT_EQ(prefs.GetInt("colorScheme"), 1);
    EXPECT_EQ(views().activeView, views().mainView);
}

TEST_F(BCAuthenticatorTest, ReturningToTheForegroundReconnectsUnlessSocialAuthIsSet) {
    StoreIdentity("p-1");
    SwitchOn();
    Run(0.2);
    for (bool social : {false, true}) {
        // Without this the Reconnect of the first round would still be counted in the second,
        // where none is expected.
        fake->ClearCalls();
        app.socialAuth = social;
        engine.SetPaused(true);
        Run(0.1);
        EXPECT_TRUE(fake->CallsOf("Reconnect").empty()) << "going to the background does nothing";
        engine.SetPaused(false);
        Run(0.1);
        EXPECT_EQ(fake->CallsOf("Reconnect").size(), social ? 0u : 1u) << social;
        // Unlike the resume at the start, the reconnect on return doesn't ask for the initial data
        // again.
        EXPECT_TRUE(Scripts().empty());
    }
}

TEST_F(BCAuthenticatorTest, ReCheckForUserRefreshesTheGamesList) {
    StoreIdentity("p-1");
    SwitchOn();
    Run(0.2);
    data.thisUser = PlayerData{};
    data.thisUser->userId = "p-1";
    fake->ClearCalls();
    auth().ReCheckForUser();
    Run(0.2);
    // Comparing the whole list also rules out a second request for the initial data.
    EXPECT_EQ(Scripts(), Names{"read/getPlayerGames2023"});
}

TEST_F(BCAuthenticatorTest, TestAuthenticateForgetsTheDeviceAndCreatesTest) {
    StoreIdentity("p-1");
    SwitchOn();
    Run(0.2);
    fake->ClearCalls();
    // No name field is filled: the name "Test" comes from the call itself.
    auth().TestAuthenticate();
    Run(0.2);
    const auto args = nlohmann::json::parse(ScriptArgs("create/createPlayerData"));
    EXPECT_EQ(nlohmann::json::parse(args.at("jsondata").get<std::string>()).at("userName"), "Test");
}

TEST_F(BCAuthenticatorTest, TheResetViewOpensTheResetPageOnlyForAValidAddress) {
    struct Case {
        const char* address;
        const char* popup;
        float delay;
        const char* opened;
    };
    // A bare "+" in a query is commonly read as a space, so it must go out as %2B. The second
    // address lacks the "@" and opens no page.
    const Case cases[] = {
        {"ann+x@example.com", "resetPop", 0.5f, "https://reset.example/hook?email=ann%2Bx%40example.com"},
        {"ann.example.com", "EmailError", 0.3f, ""},
    };
    std::string opened;
    // Records the address instead of opening it. The lambda refers to a local variable, so it must
    // not be called after the test body has ended.
    screens.resetPassword->openResetView = [&](const std::string& url) { opened = url; };
    screens.resetPassword->SetWebhookUrl("https://reset.example/hook");
    Run(0.1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        opened.clear();
        screens.resetPassword->email->SetText(c.address);
        screens.resetPassword->ResetPassword();
        // Checked before time runs: the page opens within the call, and only the popup is delayed.
        EXPECT_EQ(opened, c.opened);
        // Looks 0.1 s before and 0.1 s after the delay: at 0.4 s and 0.6 s for a delay of 0.5 s,
        // at 0.2 s and 0.4 s for one of 0.3 s.
        Run(c.delay - 0.1);
        EXPECT_EQ(ShownPop(), nullptr) << "the popup waits its delay";
        Run(0.2);
        EXPECT_TRUE(PopShown(c.popup));
        // The next case starts by expecting no popup, so this one is closed and given time to go.
        screens.popups->ClosePop();
        Run(1.0);
    }
}

TEST_F(BCAuthenticatorTest, TheLogInViewsResetAsksTheServiceForTheTypedName) {
    Run(0.1);
    screens.login->username->SetText("Ann");
    screens.login->ResetPassword();
    Run(0.1);
    // The name goes out as typed, under the key profileId. Unlike the reset view, this path
    // doesn't insist on an address.
    EXPECT_EQ(ScriptArgs("admin/sendPasswordResetUrl"), R"({"profileId":"Ann"})");
}

TEST(ResetPasswordViewTest, TheAddressIsEncodedAsAQueryValue) {
    EXPECT_EQ(ResetPasswordView::EncodeQueryValue("ann+x@example.com"), "ann%2Bx%40example.com");
    // "&" and "=" are escaped so that the value can't end early or start another parameter; a
    // space becomes %20 rather than "+".
    EXPECT_EQ(ResetPasswordView::EncodeQueryValue("a&b=c d"), "a%26b%3Dc%20d");
}

}  // namespace
