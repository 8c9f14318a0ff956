// Start-up and the app-wide services on the real app: the layout and states AppManager sets,
// the loading indicator's delay and 10 s give-up, the double-tap guard, the colour scheme and
// preferences across a restart.

#include "client/shell/AppManager.h"
#include "client/shell/ColorChanger.h"
#include "client/shell/MainSpinnerComponent.h"
#include "client/shell/PopupManager.h"
#include "client/shell/Tweens.h"
#include "client/shell/WaitingButton.h"
#include "client/text/LanguageManager.h"
#include "platform/ui/Scene.h"
#include "client/time/Utilities.h"
#include "platform/device/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIObject.h"
#include "tests/client/support/TestApp.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using apptest::TestApp;

// Runs the real app through its start and then tests the services the whole app shares, nearly
// always through their static instances, which are in place after the first frame. Time is
// virtual, so delays are checked from both sides: a little before the limit nothing has changed, a
// little after it the change is there. Cases that need a screen object build one on the popup
// layer and attach the component under test. Restart() takes the same profile folder through a
// second start, which is how stored preferences are checked.
TEST(StartUpTest, AppManagerSetsTheLayoutPlatformAndFinalStates) {
    TestApp app;
    app.Frames(1);
    AppManager* manager = AppManager::instance;
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->deviceType, ENUM_Device_Type::Phone);
    EXPECT_EQ(manager->osType, "Android");
    EXPECT_EQ(manager->appVersion, 1);
    EXPECT_EQ(manager->appStoreId, "com.quibbix.app");
    // The comparison is by position as well as content, so a reordered list fails like a missing
    // state does.
    EXPECT_EQ(manager->gameStates, (std::vector<std::string>{"closed", "retiredWon", "retiredLost", "ranOut"}));
    EXPECT_EQ(app.app().canvas->Size(), (ui::Vec2{640, 1136}));
    // The size is passed as width and height but written with the height first: 640 and 1136
    // become 1136x640. The language opens the name in lower case and closes it in capitals.
    EXPECT_EQ(manager->ScreenshotName("da", 640, 1136, "MainView"), "SCREENSHOTS/da-Android-1136x640-MainView-DA.png");
}

TEST(StartUpTest, AnIndicatorClosedWithinItsDelayNeverShows) {
    TestApp app;
    app.Frames(1);
    // The argument is the delay in seconds. Closing at 0.9 s must cancel the pending opening; the
    // 2 s that follow would reveal an indicator that still came up at 1 s.
    AppManager::OpenMainSpinner(1);
    app.Advance(0.9);
    AppManager::CloseMainSpinner();
    app.Advance(2);
    EXPECT_FALSE(app.IsShown("MainSpinner"));
    EXPECT_FALSE(AppManager::instance->shouldSpin);
}

TEST(StartUpTest, AnIndicatorShownTooLongGivesUpWithTheConnectionErrorPopup) {
    TestApp app;
    app.Frames(1);
    AppManager::OpenMainSpinner(0);
    ASSERT_TRUE(app.WaitForObject("MainSpinner/Spinner", 0.1));
    EXPECT_TRUE(MainSpinnerComponent::instance->isDimmed);
    // The wait above used at most 0.1 s, so 9.9 s more stays within the 10 s limit and the
    // indicator must still be there. The next 0.3 s carries the clock past the limit.
    app.Advance(9.9);
    EXPECT_TRUE(app.IsShown("MainSpinner"));
    EXPECT_EQ(PopupManager::instance->CurrentData(), nullptr);
    app.Advance(0.3);
    EXPECT_FALSE(MainSpinnerComponent::instance->StartTimer);
    // After giving up, the indicator hides first and the popup follows half a second later. The
    // null check between the two waits holds the app to that order.
    EXPECT_TRUE(app.WaitForHidden("MainSpinner", 0.3));
    EXPECT_EQ(PopupManager::instance->CurrentData(), nullptr) << "the popup waits its half second";
    ASSERT_TRUE(app.WaitUntil([] { return PopupManager::instance->CurrentData() != nullptr; }, "the popup", 0.5));
    const PopupData& popup = *PopupManager::instance->CurrentData();
    EXPECT_EQ(popup.id, "TooLong");
    EXPECT_EQ(popup.type, PopupTypes::BASIC);
    EXPECT_EQ(popup.buttons.size(), 1u);
    // Checked before the texts are compared, because looking up a missing key with [] on a
    // standard map would add an empty entry instead of failing.
    ASSERT_TRUE(LanguageManager::TEXT.contains("connection_error")) << "start-up loaded the texts";
    EXPECT_EQ(popup.headLine, LanguageManager::TEXT["connection_error"]);
    EXPECT_EQ(popup.content, LanguageManager::TEXT["connection_error_sub"]);
    EXPECT_EQ(app.Find("MainSpinner/Spinner"), nullptr) << "the spinner copy is destroyed";
}

TEST(StartUpTest, AnIndicatorClosedEarlyShowsNothingAndRestartsItsTimerNextTime) {
    TestApp app;
    app.Frames(1);
    AppManager::OpenMainSpinner(0);
    app.Advance(6);
    AppManager::CloseMainSpinner();
    ASSERT_TRUE(app.WaitForHidden("MainSpinner", 0.5));
    AppManager::OpenMainSpinner(0);
    app.Advance(6);  // 12 s after the first opening, 6 s into the second
    EXPECT_TRUE(app.IsShown("MainSpinner"));
    AppManager::CloseMainSpinner();
    // Twelve seconds is longer than the limit, so a timer left running after the close would have
    // raised the popup by now.
    app.Advance(12);
    EXPECT_EQ(PopupManager::instance->CurrentData(), nullptr);
}

TEST(StartUpTest, ADeactivatedButtonIgnoresTapsForOneSecond) {
    TestApp app;
    app.Frames(1);
    // The object gets an image as well as a button, so that the taps have something to land on.
    // Tap returns true even while the button ignores it: the touch arrived, but the click handler
    // did not run.
    ui::UIObject* object = ui::UIObject::Create("Play", app.app().popupLayer);
    object->AddComponent<ui::Image>();
    auto* button = object->AddComponent<ui::Button>();
    int taps = 0;
    button->onClick.AddListener([&] { ++taps; });
    Utilities::DeActivateButton(button);
    EXPECT_TRUE(app.Tap("Play"));
    app.Advance(0.8);
    EXPECT_TRUE(app.Tap("Play"));
    EXPECT_EQ(taps, 0);
    app.Advance(0.2);
    // The steps of 0.8 and 0.2 s add up to the one second of the guard, so this third tap is the
    // first to count. The ignored taps must not have prolonged the guard.
    EXPECT_TRUE(app.Tap("Play"));
    EXPECT_EQ(taps, 1);
}

TEST(StartUpTest, TheColourSchemeRepaintsActiveChangersAtOnceAndOthersWhenShown) {
    TestApp app;
    app.Frames(1);
    auto make = [&](const char* name) {
        ui::UIObject* object = ui::UIObject::Create(name, app.app().popupLayer);
        auto* image = object->AddComponent<ui::Image>();
        auto* changer = object->AddComponent<ColorChanger>();
        changer->lightColor = ui::Color::White();
        changer->darkColor = ui::Color::Black();
        // Painted by hand once both colours are set, so the image starts out in the light colour
        // before the scheme changes.
        changer->Paint();
        return image;
    };
    ui::Image* shown = make("Shown");
    ui::Image* hidden = make("Hidden");
    hidden->object()->SetActive(false);
    EXPECT_EQ(shown->color, ui::Color::White());

    // The preference has to be stored before the change is announced, since the announcement
    // carries no scheme itself. With 1 stored, the changers take their dark colour.
    device::Preferences::current->SetInt("colorScheme", 1);
    ColorChanger::ColorModeChanged();
    EXPECT_EQ(shown->color, ui::Color::Black());
    EXPECT_EQ(hidden->color, ui::Color::White());
    // The inactive object missed the announcement and is still white; becoming active must make it
    // look up the scheme again, or it would appear in the old colours.
    hidden->object()->SetActive(true);
    EXPECT_EQ(hidden->color, ui::Color::Black());
}

TEST(StartUpTest, PreferencesSurviveARestartAndADamagedFileStartsEmpty) {
    TestApp app;
    app.Frames(1);
    EXPECT_EQ(device::Preferences::current->GetInt("colorScheme"), 0);
    device::Preferences::current->SetInt("colorScheme", 1);
    device::Preferences::current->SetInt("leaderror", 1);
    app.Restart();
    app.Frames(1);
    EXPECT_EQ(device::Preferences::current->GetInt("colorScheme"), 1);
    EXPECT_EQ(device::Preferences::current->GetInt("leaderror"), 1);

    // The text stops after a comma, so it is not valid JSON. The stream is a temporary that closes
    // at the end of this statement, which puts the bytes on disk before the restart reads them.
    std::ofstream(app.profileFolder() / "preferences.json", std::ios::trunc) << "{\"colorScheme\": 1,";
    app.Restart();
    ASSERT_TRUE(app.WaitForObject("SplashView"));
    EXPECT_EQ(device::Preferences::current->GetInt("colorScheme"), 0);
    // The unreadable file is kept under another name rather than lost, while the app starts with
    // the default value 0.
    EXPECT_TRUE(std::filesystem::exists(app.profileFolder() / "preferences.json.damaged"));
}

}  // namespace

namespace {

TEST(StartUpTest, OpenHowToTogglesTheOverlayOpenAndClosedAgain) {
    TestApp app;
    app.Frames(1);
    ui::UIObject* overlay = ui::UIObject::Create("HowTo", app.app().popupLayer);
    overlay->AddComponent<Tweens>();
    overlay->SetActive(false);
    AppManager::instance->howToObject = overlay;
    // The argument delays the opening: nothing may show at 0.4 s, and at 0.6 s the overlay is
    // active. The same call also closes it, depending on howToIsOpen.
    AppManager::instance->OpenHowTo(0.5f);
    app.Advance(0.4);
    EXPECT_FALSE(overlay->activeSelf());
    app.Advance(0.2);
    EXPECT_TRUE(AppManager::instance->howToIsOpen);
    EXPECT_TRUE(overlay->activeSelf());
    app.Advance(0.3);
    EXPECT_FLOAT_EQ(overlay->rect.localScale.x, 1);  // shrank from 1.2 to 1
    AppManager::instance->OpenHowTo(0);
    app.Advance(0.4);
    EXPECT_FALSE(AppManager::instance->howToIsOpen);
    // Closing shrinks the overlay to 0.7 before switching it off, so this scale shows that the
    // animation ran to its end and the object was not merely hidden.
    EXPECT_FLOAT_EQ(overlay->rect.localScale.x, 0.7f);
    EXPECT_FALSE(overlay->activeSelf());
}

TEST(StartUpTest, AWaitingButtonSwapsItsContentForAnHourglassAndBack) {
    TestApp app;
    app.Frames(1);
    ui::UIObject* button = ui::UIObject::Create("Play", app.app().popupLayer);
    ui::UIObject* label = button->AddChild("Label");
    auto* waiting = button->AddComponent<WaitingButton>();
    waiting->standbyObj = label;
    waiting->EnableLoader();
    EXPECT_FALSE(label->activeSelf());
    ui::UIObject* glass = app.Find("Play/HourGlassNew");
    ASSERT_NE(glass, nullptr);
    EXPECT_FLOAT_EQ(glass->rect.localScale.x, 0.35f);
    waiting->DisableLoader();
    // One frame has to pass before the hourglass is looked for, which gives its removal time to
    // take effect.
    app.Frames(1);
    EXPECT_TRUE(label->activeSelf());
    EXPECT_EQ(app.Find("Play/HourGlassNew"), nullptr);
}

TEST(StartUpTest, TheViewsStayInsideTheSafeArea) {
    TestApp app;
    app.Frames(1);
    ui::Scene& scene = app.app().scene();
    // The screen is twice the 640 by 1136 canvas in both directions, so pixels halve into canvas
    // units: the lower edge 68 becomes 34, the upper edge 2160 becomes 1080 and the width 1280
    // becomes 640. y counts from the bottom.
    scene.SetScreenSize(1280, 2272);
    scene.SetSafeArea({{0, 68}, {1280, 2160}});  // a system bar below, a notch above
    app.Frames(1);
    const ui::Rect area = app.app().safeArea->WorldRect();
    EXPECT_FLOAT_EQ(area.min.y, 34);
    EXPECT_FLOAT_EQ(area.max.y, 1080);
    EXPECT_FLOAT_EQ(area.Width(), 640);
}

}  // namespace

namespace {

TEST(StartUpTest, TheScreenshotFlagWritesTheNamedPictureInTheNextFrame) {
    TestApp app;
    app.Frames(1);
    AppManager::instance->takeScreenshot = true;
    // One frame must both write the picture and clear the flag; left set, it would ask for another
    // picture in the next frame.
    app.Frames(1);
    EXPECT_FALSE(AppManager::instance->takeScreenshot);
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(app.profileFolder() / "SCREENSHOTS")) {
        // The name is matched from the platform to the view, leaving out the language at either
        // end, so the check does not depend on the language the app starts in.
        const std::string name = entry.path().filename().string();
        found = name.find("-Android-1136x640-SplashView-") != std::string::npos && name.ends_with(".png");
    }
    EXPECT_TRUE(found);
}

}  // namespace
