// The end-to-end harness itself: an app on the fake backend, on a real service, two apps on one
// service, touching, and the failure messages of a wait.

#include "client/backend/BCConfig.h"
#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "platform/cloud/BackendClient.h"
#include "platform/cloud/FakeBackendClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIObject.h"
#include "tests/client/support/TestApp.h"
#include "tests/client/support/TestService.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using apptest::TestApp;
using apptest::TestService;

// Without a service argument the app gets the fake backend, so this case covers start-up and
// drawing with no network involved.
TEST(HarnessTest, TheAppStartsOnTheSplashOnTheFakeBackend) {
    TestApp app;
    ASSERT_TRUE(app.WaitForObject("SplashView"));
    EXPECT_TRUE(app.WaitForText("SplashView/Version", "0.1.0"));
    EXPECT_EQ(app.Text("SplashView/Wordmark"), "Quibbix");
    EXPECT_TRUE(app.IsShown("Canvas/SafeArea"));
    EXPECT_FALSE(app.IsShown("MainSpinner"));
    const auto shot = app.profileFolder() / "shots" / "splash.png";
    EXPECT_TRUE(app.Screenshot(shot));
    // A file that merely exists could be empty or cut short; the size check asks for more than
    // 1000 bytes of picture.
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}

// Covers two different ways for a wait to fail: the object is absent, or it is there with another
// text. The app is still on its splash, so the first path cannot exist, while the second finds
// "0.1.0" where "9.9.9" was asked for. Each message has to tell its case apart.
TEST(HarnessTest, AWaitThatRunsOutSaysWhatItWaitedForAndWhatItSaw) {
    TestApp app;
    auto missing = app.WaitForText("MainView/Header/Name", "Ann", 0.5);
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("\"MainView/Header/Name\" does not exist"), std::string::npos)
        << missing.message();
    auto wrong = app.WaitForText("SplashView/Version", "9.9.9", 0.5);
    EXPECT_FALSE(wrong);
    EXPECT_NE(std::string(wrong.message()).find("with text \"0.1.0\""), std::string::npos) << wrong.message();
    // An unknown path gives a failed result that the caller can test, rather than ending the test
    // from inside the helper.
    EXPECT_FALSE(app.Tap("Nowhere"));
}

// A touch target that records where it was pressed, dragged and released.
class TouchLog : public ui::Component,
                 public ui::IPointerDownHandler,
                 public ui::IDragHandler,
                 public ui::IPointerUpHandler {
public:
    int presses = 0, drags = 0, releases = 0;
    // Written by drags and by the release but not by the press, so it never merely echoes the
    // starting point. After a complete drag it holds the place of the release.
    ui::Vec2 last;
    void OnPointerDown(const ui::PointerEvent&) override { ++presses; }
    void OnDrag(const ui::PointerEvent& e) override {
        ++drags;
        last = e.world;
    }
    void OnPointerUp(const ui::PointerEvent& e) override {
        ++releases;
        last = e.world;
    }
};

// Builds its own targets on the popup layer, so the result depends on the pointer handling and not
// on the layout of a real view. The two drag ends stand at the same height, 400 units apart, and
// away from the button.
TEST(HarnessTest, TapsPressAndReleaseOnTheTopmostObjectAndDragsMoveBetweenTwo) {
    TestApp app;
    app.Frames(1);
    ui::UIObject* layer = app.app().popupLayer;
    ui::UIObject* button = ui::UIObject::Create("Button", layer);
    button->rect.anchoredPosition = {0, -200};
    // The image gives the button an area that a touch can hit; the button component only reacts to
    // the click.
    button->AddComponent<ui::Image>();
    int clicks = 0;
    button->AddComponent<ui::Button>()->onClick.AddListener([&] { ++clicks; });
    ui::UIObject* from = ui::UIObject::Create("From", layer);
    from->rect.anchoredPosition = {-200, 300};
    from->AddComponent<ui::Image>();
    auto* log = from->AddComponent<TouchLog>();
    ui::UIObject* to = ui::UIObject::Create("To", layer);
    to->rect.anchoredPosition = {200, 300};
    // This object only marks where the drag ends. With raycastTarget off it takes no touches, and
    // the release over it still has to arrive at the object where the press began.
    to->AddComponent<ui::Image>()->raycastTarget = false;

    EXPECT_TRUE(app.Tap("Popups/Button"));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(app.Drag("From", "To", 5));
    EXPECT_EQ(log->presses, 1);
    // The 5 passed to Drag is the number of moves, and each one must reach the handler: one press,
    // five drags, one release.
    EXPECT_EQ(log->drags, 5);
    EXPECT_EQ(log->releases, 1);
    EXPECT_FLOAT_EQ(log->last.x, to->WorldRect().Center().x);
    // A deactivated object can no longer be tapped, even though its path was good a moment ago.
    button->SetActive(false);
    EXPECT_FALSE(app.Tap("Popups/Button"));
}

TEST(HarnessTest, TheAppTalksToARealService) {
    TestService service;
    TestApp app(service);
    ASSERT_TRUE(app.WaitForObject("SplashView"));
    ASSERT_TRUE(app.SignUpAnonymously());
    EXPECT_FALSE(app.app().backend().GetStoredProfileId().empty());
    EXPECT_TRUE(std::filesystem::exists(app.profileFolder() / "identity.json"));

    // A script call through the gateway comes back routed, while virtual time holds still.
    std::optional<ResponseData> reply;
    // Subscribed before the call is made, so the answer cannot slip past. The callback writes to a
    // local variable by reference and therefore must not outlive it, which is why the token is
    // kept and given back below.
    auto token = BrainCloudInterface::SubscribeCloudResponse(
        [&](std::string_view, const ResponseData& data) {
            // The app's own start-up calls go on meanwhile; only this call's answer counts.
            if (data.scriptName == "read/getInitialDataNew") reply = data;
        });
    BrainCloudInterface::CallCloudScript("read/getInitialDataNew", CloudScriptData());
    EXPECT_TRUE(app.WaitUntil([&] { return reply.has_value(); }, "the initial data", 1.0));
    BrainCloudInterface::UnsubscribeCloudResponse(token);
    // The wait above is only an EXPECT and lets the test go on after a timeout; this check keeps
    // the lines below from reading an empty optional.
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->hasErrors);
    EXPECT_EQ(reply->scriptName, "read/getInitialDataNew");
}

// Both apps live in one process and share the static instance pointers, which Use() switches. The
// test shows that each app gets its own objects back after the other was in use, and that a reply
// reaches only the listeners of the app that asked.
TEST(HarnessTest, TwoAppsOnOneServiceKeepTheirOwnInstancesAndListeners) {
    TestService service;
    TestApp ann(service, apptest::TestAppOptions::Profile("ann"));
    TestApp bob(service, apptest::TestAppOptions::Profile("bob"));
    ASSERT_TRUE(ann.SignUpAnonymously());
    ASSERT_TRUE(bob.SignUpAnonymously());
    // Each app's own start-up (the sign-in resumes the identity and asks for the initial data)
    // is over before the listeners below start counting.
    ann.Advance(2);
    bob.Advance(2);

    ann.Use();
    DataManager* annData = DataManager::instance;
    const std::string annProfile = BCConfig::instance->_bc->GetStoredProfileId();
    int annReplies = 0;
    // Registered while Ann's app is selected, so it belongs to her interface. It counts every
    // reply without a filter, which is why her own start-up calls had to finish first.
    BrainCloudInterface::SubscribeCloudResponse([&](std::string_view, const ResponseData&) { ++annReplies; });

    bob.Use();
    EXPECT_NE(DataManager::instance, annData);
    EXPECT_NE(BCConfig::instance->_bc->GetStoredProfileId(), annProfile);
    int bobReplies = 0;
    BrainCloudInterface::SubscribeCloudResponse([&](std::string_view, const ResponseData&) { ++bobReplies; });
    BrainCloudInterface::CallCloudScript("read/getInitialDataNew", CloudScriptData());
    EXPECT_TRUE(bob.WaitUntil([&] { return bobReplies == 1; }, "Bob's reply", 1.0));
    // Ann's app has to run for a while, or a reply wrongly queued for her would not have been
    // delivered yet and the zero would mean nothing.
    ann.Advance(0.5);
    EXPECT_EQ(annReplies, 0) << "Bob's reply reached Ann's listener";

    ann.Use();
    EXPECT_EQ(DataManager::instance, annData);
    BrainCloudInterface::CallCloudScript("read/getInitialDataNew", CloudScriptData());
    EXPECT_TRUE(ann.WaitUntil([&] { return annReplies == 1; }, "Ann's reply", 1.0));
    // The same check in the other direction: Bob's count stays at 1 after Ann's call.
    EXPECT_EQ(bobReplies, 1);
}

TEST(HarnessTest, WhatOnePlayerSendsReachesTheOtherOverTheRealTimeChannel) {
    TestService service;
    TestApp ann(service, apptest::TestAppOptions::Profile("ann"));
    TestApp bob(service, apptest::TestAppOptions::Profile("bob"));
    ASSERT_TRUE(ann.SignUpAnonymously());
    ASSERT_TRUE(bob.SignUpAnonymously());

    std::vector<std::string> frames;
    cloud::BackendClient& bobClient = bob.app().backend();
    // Set before the channel is opened, so no frame can arrive without a listener.
    bobClient.RegisterRTTEventCallback([&](const std::string& json) { frames.push_back(json); });
    bool open = false;
    bobClient.EnableRTT([&](const std::string&) { open = true; }, [](int, int, const std::string&) {});
    // Ann sends only once the channel is known to be open, so the event has a live connection to
    // travel over.
    ASSERT_TRUE(bob.WaitUntil([&] { return open; }, "Bob's real-time channel"));
    const std::string bobProfile = bobClient.GetStoredProfileId();

    bool sent = false;
    ann.app().backend().SendEvent(bobProfile, "nudge", R"({"from":"ann"})", [&](const std::string&) { sent = true; },
                                  [](int, int, const std::string&) {});
    // Each wait is made on the app whose callback is expected: Ann's for the confirmation of
    // sending, Bob's for the delivery. Keeping them apart tells a failed send from a lost
    // delivery.
    ASSERT_TRUE(ann.WaitUntil([&] { return sent; }, "Ann's event to be stored"));
    ASSERT_TRUE(bob.WaitUntil([&] { return !frames.empty(); }, "the event on Bob's channel"));
    EXPECT_NE(frames.front().find("\"nudge\""), std::string::npos) << frames.front();
}

// The inner block ends the first app before the checks, so its destruction must have set the
// shared pointers back to null. Otherwise a later test in the same process would find pointers to
// objects that are gone.
TEST(HarnessTest, AFreshAppPerCaseStartsWithClearedInstances) {
    {
        TestApp first;
        first.Frames(1);
        EXPECT_NE(DataManager::instance, nullptr);
    }
    EXPECT_EQ(DataManager::instance, nullptr);
    EXPECT_EQ(BrainCloudInterface::instance, nullptr);
    EXPECT_EQ(BCConfig::instance, nullptr);
    TestApp second;
    EXPECT_NE(DataManager::instance, nullptr);
}

}  // namespace
