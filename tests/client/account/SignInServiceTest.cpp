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
#include "platform/ui/InputField.h"
#include "platform/ui/UIObject.h"
#include "tests/client/support/TestApp.h"
#include "tests/client/support/TestService.h"

#include <gtest/gtest.h>

namespace {

using apptest::TestApp;
using apptest::TestAppOptions;
using apptest::TestService;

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
    if (auto r = app.WaitForView("WelcomeView"); !r) return r;
    if (auto r = app.Tap("WelcomeView/SignupButton"); !r) return r;
    if (auto r = app.WaitForView("SignupView"); !r) return r;
    Type(app, "SignupView/UserName", name);
    if (auto r = app.Tap("SignupView/CreateButton"); !r) return r;
    return app.WaitForView("MainView", 20);
}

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
    const std::string profile = DataManager::instance->thisUser->userId;
    EXPECT_FALSE(profile.empty());

    ann.Restart();  // the same device folder: the stored identity reconnects
    ASSERT_TRUE(ann.WaitForView("MainView", 20));
    ann.Use();
    ASSERT_TRUE(DataManager::instance->thisUser);
    EXPECT_EQ(DataManager::instance->thisUser->userId, profile);
    EXPECT_EQ(DataManager::instance->thisUser->userName, "Ann") << "the profile came from the service";
}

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
            ann.Use();
            const PopupData* pop = PopupManager::instance->CurrentData();
            return pop && pop->id == "CreateUserError";
        },
        "the log-in error"));
    ann.Use();
    EXPECT_EQ(PopupManager::instance->CurrentData()->headLine, TextOf("login_error"));
    EXPECT_EQ(ann.ActiveView(), "LoginView");
}

TEST(SignInServiceTest, LoggingOutReturnsToTheWelcomeViewWithNoPreferences) {
    TestService service;
    TestApp ann(service, TestAppOptions::Profile("ann"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    ann.Use();
    device::Preferences::current->SetInt("colorScheme", 1);
    BCAuthenticator::instance->LogOut();
    ASSERT_TRUE(ann.WaitForView("WelcomeView"));
    ann.Use();
    EXPECT_TRUE(device::Preferences::current->values().empty());
    EXPECT_TRUE(ann.app().backend().GetStoredProfileId().empty());
    ann.Restart();
    EXPECT_TRUE(ann.WaitForView("WelcomeView"));
}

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
    ann.Advance(1);
    EXPECT_EQ(ann.ActiveView(), "SignupView");
    ann.Use();
    EXPECT_EQ(ann.Find("SignupView/UserName")->GetComponentInChildren<ui::InputField>()->text(), "Ann");
}

}  // namespace
