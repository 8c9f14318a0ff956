// Sign-in end to end: the real app on the virtual clock against the real service on loopback.

#include "client/account/BCAuthenticator.h"
#include "client/backend/DataManager.h"
#include "client/shell/AppManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/TextOf.h"
#include "client/shell/ViewsManager.h"
#include "client/text/LanguageManager.h"
#include "platform/cloud/BackendClient.h"
#include "platform/device/Preferences.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scene.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UIObject.h"
#include "tests/client/support/TestApp.h"
#include "tests/client/support/TestService.h"

#include <gtest/gtest.h>

namespace {

using apptest::TestApp;
using apptest::TestAppOptions;
using apptest::TestService;

// The ASSERT lines return from this helper alone, not from the test that called it: a missing
// field is recorded as a fatal failure, yet the caller goes on to its next step. Use() comes first
// because the managers are reached through shared instance pointers that have to belong to this
// app.
void Type(TestApp& app, const std::string& fieldPath, const std::string& text) {
    app.Use();
    ui::UIObject* box = app.Find(fieldPath);
    ASSERT_NE(box, nullptr) << fieldPath;
    auto* field = box->GetComponentInChildren<ui::InputField>();
    ASSERT_NE(field, nullptr) << fieldPath;
    field->SetText(text);
}

// From a fresh device: the welcome view, the sign-up view, a name, the main view.
::testing::AssertionResult SignUp(TestApp& app, const std::string& name) {
    // Each step hands back its own failed result at once, so the caller's ASSERT_TRUE prints which
    // view or button was missing instead of a later consequence. The order is fixed: a button can
    // be tapped only once the view that holds it is up.
    if (auto r = app.WaitForView("WelcomeView"); !r) return r;
    if (auto r = app.Tap("WelcomeView/SignupButton"); !r) return r;
    if (auto r = app.WaitForView("SignupView"); !r) return r;
    Type(app, "SignupView/UserName", name);
    if (auto r = app.Tap("SignupView/CreateButton"); !r) return r;
    return app.WaitForView("MainView", 20);
}

// Times the gap in engine time, from the moment the authenticator becomes active until the welcome
// view is the active one. With a start at 2.0 the view has to appear from 2.5 up to, but not
// including, 2.6, so showing it at once fails as surely as showing it late.
TEST(SignInServiceTest, AFreshDeviceShowsTheWelcomeViewHalfASecondAfterTheSignInStarts) {
    TestService service;
    TestApp ann(service, TestAppOptions::Profile("ann"));
    ASSERT_TRUE(ann.WaitUntil([&] { return ann.app().authenticator->activeSelf(); }, "the sign-in to start"));
    const double started = ann.app().engine().Time();
    ASSERT_TRUE(ann.WaitUntil([&] { return ann.ActiveView() == "WelcomeView"; }, "the welcome view"));
    const double shown = ann.app().engine().Time() - started;
    EXPECT_GE(shown, 0.5);
    EXPECT_LT(shown, 0.6);
    EXPECT_TRUE(ann.WaitForHidden("SplashView"));
}

TEST(SignInServiceTest, SigningUpCreatesThePlayerAndASecondStartReconnects) {
    TestService service;
    TestApp ann(service, TestAppOptions::Profile("ann"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    ann.Use();
    ASSERT_TRUE(DataManager::instance->thisUser);
    // Copied as a string, so the comparison after the restart does not depend on the user object
    // of the first run.
    const std::string profile = DataManager::instance->thisUser->userId;
    EXPECT_FALSE(profile.empty());

    ann.Restart();  // the same device folder: the stored identity reconnects
    ASSERT_TRUE(ann.WaitForView("MainView", 20));
    ann.Use();
    ASSERT_TRUE(DataManager::instance->thisUser);
    // The same id shows that the second start resumed the player; a start that quietly created
    // another one would reach the main view as well.
    EXPECT_EQ(DataManager::instance->thisUser->userId, profile);
    EXPECT_EQ(DataManager::instance->thisUser->userName, "Ann") << "the profile came from the service";
}

// Nobody signs up in this test, so the service is asked for a name it has no player for. The
// attempt has to end in a popup over the login form, without a change of view.
TEST(SignInServiceTest, AWrongPasswordShowsTheLoginError) {
    TestService service;
    TestApp ann(service, TestAppOptions::Profile("ann"));
    ASSERT_TRUE(ann.WaitForView("WelcomeView"));
    ASSERT_TRUE(ann.Tap("WelcomeView/LoginButton"));
    ASSERT_TRUE(ann.WaitForView("LoginView"));
    Type(ann, "LoginView/UserName", "nobody");
    Type(ann, "LoginView/Password", "wrong");
    ASSERT_TRUE(ann.Tap("LoginView/LoginButton"));
    ASSERT_TRUE(ann.WaitUntil(
        [&] {
            // Selected again on each poll, so the popup manager read here is this app's.
            // CurrentData() is null while no popup is shown, which is why the pointer is tested
            // before its id.
            ann.Use();
            const PopupData* pop = PopupManager::instance->CurrentData();
            return pop && pop->id == "CreateUserError";
        },
        "the log-in error"));
    ann.Use();
    EXPECT_EQ(PopupManager::instance->CurrentData()->headLine, TextOf("login_error"));
    // The form is still the active view behind the popup, so the player can correct the entry and
    // try again.
    EXPECT_EQ(ann.ActiveView(), "LoginView");
}

TEST(SignInServiceTest, LoggingOutReturnsToTheWelcomeViewWithNoPreferences) {
    TestService service;
    TestApp ann(service, TestAppOptions::Profile("ann"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    ann.Use();
    // Leaves a known entry behind, so that the empty preferences further down show that logging
    // out cleared them.
    device::Preferences::current->SetInt("colorScheme", 1);
    BCAuthenticator::instance->LogOut();
    ASSERT_TRUE(ann.WaitForView("WelcomeView"));
    ann.Use();
    EXPECT_TRUE(device::Preferences::current->values().empty());
    EXPECT_TRUE(ann.app().backend().GetStoredProfileId().empty());
    // The restart checks what is left on the device rather than in memory: an identity that was
    // still stored would reconnect and open the main view.
    ann.Restart();
    EXPECT_TRUE(ann.WaitForView("WelcomeView"));
}

// The service is held by pointer so that it can be destroyed halfway while the app keeps running.
// It goes away only after the sign-up view is open, which makes the create request the step that
// fails, not the start of the app.
TEST(SignInServiceTest, WithTheServiceGoneASignUpClosesTheSpinnerAndKeepsTheName) {
    auto service = std::make_unique<TestService>();
    TestApp ann(*service, TestAppOptions::Profile("ann"));
    ASSERT_TRUE(ann.WaitForView("WelcomeView"));
    ASSERT_TRUE(ann.Tap("WelcomeView/SignupButton"));
    ASSERT_TRUE(ann.WaitForView("SignupView"));
    service.reset();  // the service stops
    Type(ann, "SignupView/UserName", "Ann");
    ASSERT_TRUE(ann.Tap("SignupView/CreateButton"));
    ASSERT_TRUE(ann.WaitUntil([&] { ann.Use(); return !AppManager::instance->shouldSpin; }, "the spinner to close", 30));
    // One more second after the spinner closes gives a late change of view the time to show itself
    // before the checks.
    ann.Advance(1);
    EXPECT_EQ(ann.ActiveView(), "SignupView");
    ann.Use();
    EXPECT_EQ(ann.Find("SignupView/UserName")->GetComponentInChildren<ui::InputField>()->text(), "Ann");
}

// A start that cannot reach the service is not a missing player: the connection popup offers
// to try again and the stored identity stays (a Sign up on the welcome view would have thrown
// it away for good); once the service is back, "Try again" reaches the same player's lobby.
TEST(SignInServiceTest, AStartWithoutTheServiceKeepsTheIdentityAndTriesAgain) {
    TestService service;
    TestApp ann(service, TestAppOptions::Profile("ann"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    ann.Use();
    // Must not be empty, because the comparisons below would also hold between two empty ids and
    // prove nothing.
    const std::string profileId = ann.app().backend().GetStoredProfileId();
    ASSERT_FALSE(profileId.empty());
    // Stopped rather than destroyed: StartAgain() below brings the same service back, and Ann must
    // still be known to it.
    service.Stop();
    ann.Restart();
    ASSERT_TRUE(ann.WaitUntil(
        [&] {
            ann.Use();
            const PopupData* pop = PopupManager::instance->CurrentData();
            return pop && pop->headLine == TextOf("connection_error");
        },
        "the connection popup", 20));
    ann.Use();
    // Comparing the whole list also rules out a second button, such as one that would lead away
    // from the retry.
    EXPECT_EQ(PopupManager::instance->CurrentData()->buttons, std::vector<std::string>{TextOf("try_again")});
    EXPECT_NE(ann.ActiveView(), "WelcomeView");
    EXPECT_EQ(ann.app().backend().GetStoredProfileId(), profileId);

    service.StartAgain();
    ann.Advance(0.5);
    ann.Use();
    // The button is found by its label rather than by a path. Inactive ones are passed over, since
    // a hidden button with the same text could not take the press; if several matched, the last
    // would be used.
    ui::UIObject* button = nullptr;
    for (ui::Button* b : ann.app().popupLayer->GetComponentsInChildren<ui::Button>()) {
        const ui::Label* label = b->object()->GetComponentInChildren<ui::Label>();
        if (label && label->text == TextOf("try_again") && b->object()->activeInHierarchy()) button = b->object();
    }
    ASSERT_NE(button, nullptr);
    // A press and a release at the same point make up the tap, sent straight to the scene's input
    // because the search gave an object and not a path.
    ann.app().scene().input().Press(button->WorldRect().Center());
    ann.app().scene().input().Release(button->WorldRect().Center());
    ASSERT_TRUE(ann.WaitForView("MainView", 20));
    ann.Use();
    EXPECT_EQ(DataManager::instance->thisUser->userName, "Ann");
    // The retry resumed the stored identity; a newly created player would have brought another id.
    EXPECT_EQ(ann.app().backend().GetStoredProfileId(), profileId);
}

// The app started again on the same device until the lobby shows; true when the invitation to
// secure the account came (it opens 1 s after the lobby).
bool VisitLobbyAsks(TestApp& app) {
    // EXPECT is used here because ASSERT returns without a value, which a function returning bool
    // cannot do. After a failed wait the result is still computed, and the test is already marked
    // as failed.
    app.Restart();
    EXPECT_TRUE(app.WaitForView("MainView", 20));
    // Half a second beyond the delay of the invitation, so a false result means that it did not
    // come and not that it was read too early.
    app.Advance(1.5);
    app.Use();
    const PopupData* pop = PopupManager::instance->CurrentData();
    // Both are needed: the popup's data can be current without its button being visible to the
    // player.
    return pop && pop->id == "CreateConnect" && app.IsShown("CreateUserPop/Frame/Buttons/SaveButton");
}

// Follows one player through the whole path: invitation, skip, second invitation, password,
// log-out and log-in by name. The id taken at the start is compared at the end, so each stage has
// to keep the same player.
TEST(SignInServiceTest, TheLobbyAsksEveryThirdVisitAndTheSecuredNameLogsIn) {
    TestService service;
    TestApp ann(service, TestAppOptions::Profile("ann"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    ann.Use();
    const std::string profile = DataManager::instance->thisUser->userId;

    // The lobby counts its visits once the stored preference says the player is anonymous; the
    // initial data stores it after the lobby has opened, so the first start after the sign-up
    // may count nothing yet.
    std::vector<bool> asked;
    while (asked.size() < 4 && (asked.empty() || !asked.back())) asked.push_back(VisitLobbyAsks(ann));
    // The loop ran at least once, so back() is valid. It stopped at the first true or after four
    // visits: false, false, true passes, as does false, false, false, true; false, true fails the
    // size check below, and four times false fails here.
    ASSERT_TRUE(asked.back()) << "no invitation in four visits";
    ASSERT_GE(asked.size(), 3u) << "the invitation came before the third visit";
    ASSERT_TRUE(ann.Tap("CreateUserPop/Frame/Buttons/SkipButton"));
    ASSERT_TRUE(ann.WaitForHidden("CreateUserPop"));
    ann.Use();
    EXPECT_EQ(PopupManager::instance->CurrentData(), nullptr);

    // Skipping starts the count afresh. By now the uncounted first start is behind, so the
    // sequence is exact: two quiet visits, then the invitation on the third.
    asked.clear();
    for (int i = 0; i < 3; ++i) asked.push_back(VisitLobbyAsks(ann));
    ASSERT_EQ(asked, (std::vector<bool>{false, false, true}));
    // The name from the sign-up is already filled in, so only the two password fields are typed.
    EXPECT_TRUE(ann.WaitForText("CreateUserPop/Frame/UserName/Box/Text", "Ann"));
    Type(ann, "CreateUserPop/Frame/Password", "tiles-and-runs");
    Type(ann, "CreateUserPop/Frame/RepeatPassword", "tiles-and-runs");
    ASSERT_TRUE(ann.Tap("CreateUserPop/Frame/Buttons/SaveButton"));
    ASSERT_TRUE(ann.WaitUntil(
        [&] {
            ann.Use();
            const PopupData* pop = PopupManager::instance->CurrentData();
            return pop && pop->id == "CreatePasswordSuccess";
        },
        "the profile secured"));
    ann.Use();
    EXPECT_FALSE(DataManager::instance->isAnonymous);
    EXPECT_TRUE(DataManager::instance->thisUser->fullProfile);
    ASSERT_TRUE(ann.Tap("BasicPop/Frame/Buttons1/Success"));
    ann.Advance(1);

    ann.Use();
    // Logging out drops the stored identity, so the way back to this player is the name and
    // password just saved, not a silent reconnect.
    BCAuthenticator::instance->LogOut();
    ASSERT_TRUE(ann.WaitForView("WelcomeView"));
    ASSERT_TRUE(ann.Tap("WelcomeView/LoginButton"));
    ASSERT_TRUE(ann.WaitForView("LoginView"));
    Type(ann, "LoginView/UserName", "Ann");
    Type(ann, "LoginView/Password", "tiles-and-runs");
    ASSERT_TRUE(ann.Tap("LoginView/LoginButton"));
    ASSERT_TRUE(ann.WaitForView("MainView", 20));
    ann.Use();
    ASSERT_TRUE(DataManager::instance->thisUser);
    // The password led to the player created at the start of the test, not to a new one with the
    // same name.
    EXPECT_EQ(DataManager::instance->thisUser->userId, profile);
    EXPECT_TRUE(DataManager::instance->thisUser->fullProfile) << "the service kept the saved profile";
}

}  // namespace
