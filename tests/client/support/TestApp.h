#pragma once
// The real app under test: an App on the virtual clock, against the scripted fake backend or a
// real service (TestService), with the means to look at it and touch it as a player would.
//
//   apptest::TestService service;
//   apptest::TestApp ann(service, apptest::TestAppOptions::Profile("ann"));
//   apptest::TestApp bob(service, apptest::TestAppOptions::Profile("bob"));  // two players
//   ASSERT_TRUE(ann.WaitForObject("SplashView"));
//   EXPECT_TRUE(ann.Tap("MainView/Header/Menu"));
//   EXPECT_TRUE(bob.WaitForText("MainView/Header/Name", "Bob"));
//
// Every call first makes its app the current one (App::Use), so two apps never see each other's
// single instances; code in the test that reads an `instance` directly calls Use() first.
// Virtual time moves only inside these calls. Against a real service it stands still while a
// call to the service is waiting for its answer, so time-outs in the app (the loading
// indicator's 10 s) never fire because the machine is slow.

#include "client/app/App.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace cloud {
class FakeBackendClient;
}
namespace engine {
class Engine;
}
namespace ui {
class UIObject;
enum class Key;
}

namespace apptest {

class CountingBackendClient;
class TestService;

struct TestAppOptions {
    std::string profile = "player";  // the device folder's name inside the test's temporary folder
    AppSettings settings;            // the server address is taken from the service
    // The how-to overlay a new player sees 3 s after signing up; off unless a test is about it,
    // so the tests of other features need not close it first.
    bool welcomeHowTo = false;

    static TestAppOptions Profile(std::string name) {
        TestAppOptions options;
        options.profile = std::move(name);
        return options;
    }
};

class TestApp {
public:
    // On the scripted fake backend (no network): queue replies on fake() before advancing.
    explicit TestApp(TestAppOptions options = {});
    // On a real service.
    explicit TestApp(TestService& service, TestAppOptions options = {});
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

    App& app();
    // The fake backend; only for an app made without a service.
    cloud::FakeBackendClient& fake();
    void Use();
    // Ends the app and starts a new one on the same device folder, as a player restarting the
    // app would (the stored preferences and identity stay; the fake keeps its stored identity).
    void Restart();
    const std::filesystem::path& profileFolder() const { return profileFolder_; }

    // --- time ---
    void Advance(double seconds);  // in 60 Hz frames
    void Frames(int count);

    // --- looking ---
    // An object by path: the first part anywhere in the tree (an active match first), the
    // rest as children below it ("MainView/Header/Name"). Null when there is none.
    ui::UIObject* Find(std::string_view path);
    // The text of the object's Label, or of the first Label below it; "" when there is none.
    std::string Text(std::string_view path);
    bool IsShown(std::string_view path);  // found and active in the hierarchy

    // --- touching (dispatched in the next frame, then a few frames run) ---
    ::testing::AssertionResult Tap(std::string_view path);
    // Press on one object, drag in steps to the other, release there.
    ::testing::AssertionResult Drag(std::string_view from, std::string_view to, int steps = 10);

    // --- waiting: frame by frame until the condition holds, at most maxSeconds of virtual time.
    // A failure names what was waited for and what was seen last.
    ::testing::AssertionResult WaitUntil(const std::function<bool()>& condition, std::string_view what,
                                         double maxSeconds = 10);
    ::testing::AssertionResult WaitForObject(std::string_view path, double maxSeconds = 10);
    ::testing::AssertionResult WaitForText(std::string_view path, std::string_view text, double maxSeconds = 10);
    ::testing::AssertionResult WaitForHidden(std::string_view path, double maxSeconds = 10);

    // A key on the desk's keyboard (Escape closes the top popup, Tab moves between fields).
    void PressKey(ui::Key key);

    // Signs the app's backend client up anonymously (a new profile) and waits for the answer.
    ::testing::AssertionResult SignUpAnonymously(double maxSeconds = 10);

    // The name of the active view ("" when none is).
    std::string ActiveView();
    // Waits until the view is the active one, then lets it slide into place (0.5 s).
    ::testing::AssertionResult WaitForView(const std::string& name, double seconds = 10);

    // The screen as a PNG file (the folder is created).
    ::testing::AssertionResult Screenshot(const std::filesystem::path& file, double scale = 1.0);

private:
    void Build();
    void Frame();
    std::string Describe(std::string_view path);

    TestService* service_ = nullptr;
    TestAppOptions options_;
    std::filesystem::path root_;
    std::filesystem::path profileFolder_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<App> app_;
    cloud::FakeBackendClient* fake_ = nullptr;
    CountingBackendClient* counting_ = nullptr;
};

}  // namespace apptest
