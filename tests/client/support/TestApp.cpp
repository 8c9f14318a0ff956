/*
 * Runs one whole client app inside a test, on a virtual clock, either on a scripted backend or
 * over the network on a test service. Build puts engine, backend and app together. Tests then name
 * objects by slash paths, which Find resolves, and act through taps, keys, drags and waits that
 * end in Frame, where time moves one step. Because several apps can live in one test and share
 * global instances, the public calls make their own app current with Use before touching it.
 */
#include "tests/client/support/TestApp.h"

#include "client/shell/ViewsManager.h"
#include "platform/cloud/BackendClient.h"
#include "platform/cloud/FakeBackendClient.h"
#include "platform/cloud/NetBackendClient.h"
#include "platform/device/Preferences.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Label.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Scene.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UIObject.h"
#include "tests/client/support/CountingBackendClient.h"
#include "tests/client/support/TestService.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <sstream>
#include <thread>

namespace apptest {

namespace {

using namespace std::chrono_literals;

// Numbers the apps of this process; together with the process id it gives each its own temporary
// folder.
std::atomic<int> counter{0};
// How long a frame waits for an answer of the real service before time goes on anyway.
constexpr auto kAnswerWait = 20s;

// Empty parts are dropped, so "/A//B/" gives {"A", "B"} and an empty path gives no parts.
std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const auto end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// Starts at index 1 because `from` is already the match for parts[0]. Returns null as soon as one
// part has no matching child.
ui::UIObject* WalkChildren(ui::UIObject* from, const std::vector<std::string>& parts) {
    ui::UIObject* at = from;
    for (std::size_t i = 1; i < parts.size() && at; ++i) at = at->FindChild(parts[i]);
    return at;
}

// The object's own label wins over one further down, so a path may name a button or badge and
// still read its text.
ui::Label* LabelOf(ui::UIObject* object) {
    if (!object) return nullptr;
    if (auto* label = object->GetComponent<ui::Label>()) return label;
    return object->GetComponentInChildren<ui::Label>(true);
}

ui::Vec2 Centre(ui::UIObject* object) { return object->WorldRect().Center(); }

}  // namespace

TestApp::TestApp(TestAppOptions options) : options_(std::move(options)) { Build(); }

// The address goes into the options before Build copies them into the app's config, and it stays
// there, so Restart connects to the same service.
TestApp::TestApp(TestService& service, TestAppOptions options) : service_(&service), options_(std::move(options)) {
    options_.settings.serverUrl = service.url();
    Build();
}

// The app holds references into the engine, so it goes first, and it is made current for its own
// teardown. Errors from removing the folder are ignored, since a destructor must not throw.
TestApp::~TestApp() {
    if (app_) app_->Use();
    app_.reset();
    engine_.reset();
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

void TestApp::Build() {
    // Only the first Build makes the folder. Restart comes back with root_ set and so keeps the
    // files the profile has saved. The removal clears what an earlier process with the same id may
    // have left.
    if (root_.empty()) {
        root_ = std::filesystem::temp_directory_path() /
                ("quibbix-app-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        profileFolder_ = root_ / options_.profile;
        std::filesystem::create_directories(profileFolder_);
    }
    engine_ = std::make_unique<engine::Engine>(engine::Engine::Clock::Virtual);
    std::unique_ptr<cloud::BackendClient> backend;
    if (service_) {
        auto counting = std::make_unique<CountingBackendClient>(std::make_unique<cloud::NetBackendClient>(*engine_));
        // The app takes ownership of the backend below; counting_ and fake_ are only borrowed
        // pointers, valid as long as app_ lives. Just one of them is set.
        counting_ = counting.get();
        backend = std::move(counting);
    } else {
        auto fake = std::make_unique<cloud::FakeBackendClient>(engine_->Queue());
        fake_ = fake.get();
        backend = std::move(fake);
    }
    AppConfig config;
    config.settings = options_.settings;
    config.welcomeHowTo = options_.welcomeHowTo;
    config.profileFolder = profileFolder_;
    // The build tree's resources (the language files, the flags).
    if (auto root = ui::Resources::FindRootNear(std::filesystem::read_symlink("/proc/self/exe"))) {
        config.resourceRoot = *root;
    }
    app_ = std::make_unique<App>(*engine_, std::move(backend), std::make_unique<device::Preferences>(profileFolder_),
                                 config);
}

App& TestApp::app() {
    Use();
    return *app_;
}

cloud::FakeBackendClient& TestApp::fake() {
    if (!fake_) throw std::logic_error("this app runs on a real service, not on the fake backend");
    Use();
    return *fake_;
}

void TestApp::Use() { app_->Use(); }

// Simulates closing and reopening the app on the same profile folder. The fake backend dies with
// the app, so its identity is copied out first and put back into the new one before any frame
// runs.
void TestApp::Restart() {
    struct Identity {
        std::string anonymousId, profileId, authenticationType;
    } kept;
    if (fake_) kept = {fake_->anonymousId, fake_->profileId, fake_->authenticationType};
    Use();
    app_.reset();
    engine_.reset();
    // Both pointers refer to objects just destroyed, and Build sets only one of them again.
    fake_ = nullptr;
    counting_ = nullptr;
    Build();
    if (fake_) {
        fake_->anonymousId = kept.anonymousId;
        fake_->profileId = kept.profileId;
        fake_->authenticationType = kept.authenticationType;
    }
}

void TestApp::Frame() {
    if (counting_) {
        // Hold virtual time while the service works on a call, until its answer is queued.
        const auto giveUp = std::chrono::steady_clock::now() + kAnswerWait;
        // Waits in real time, in steps of 1 ms. One queued answer is enough to go on, even with
        // other calls still in flight. Without this wait, virtual timeouts could run out while the
        // service is still working.
        while (counting_->InFlight() > 0 && engine_->Queue().Pending() == 0 &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(1ms);
        // Let frames pushed by the service (the other player's moves) arrive.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    engine_->StepFrame();
}

void TestApp::Advance(double seconds) {
    Use();
    // Adding 0.5 rounds to the nearest whole frame; less than half a step runs none.
    const int frames = static_cast<int>(seconds / engine::Engine::kVirtualStep + 0.5);
    for (int i = 0; i < frames; ++i) Frame();
}

void TestApp::PressKey(ui::Key key) {
    Use();
    ui::Keyboard::KeyDown(key);
    Frames(2);
}

void TestApp::Frames(int count) {
    Use();
    for (int i = 0; i < count; ++i) Frame();
}

// The first part may match anywhere in the tree, the others must follow it child by child. Among
// several matches the first active one wins; otherwise the first hidden one is returned, so
// callers must check visibility themselves.
ui::UIObject* TestApp::Find(std::string_view path) {
    Use();
    const auto parts = SplitPath(path);
    if (parts.empty()) return nullptr;
    ui::UIObject* root = app_->scene().root();
    ui::UIObject* fallback = nullptr;
    for (ui::UIObject* start : root->FindDescendants(parts[0])) {
        ui::UIObject* found = WalkChildren(start, parts);
        if (!found) continue;
        if (found->activeInHierarchy()) return found;
        if (!fallback) fallback = found;
    }
    return fallback;
}

bool TestApp::IsShown(std::string_view path) {
    ui::UIObject* object = Find(path);
    return object && object->activeInHierarchy();
}

std::string TestApp::Text(std::string_view path) {
    ui::Label* label = LabelOf(Find(path));
    return label ? label->text : std::string();
}

std::string TestApp::Describe(std::string_view path) {
    ui::UIObject* object = Find(path);
    if (!object) return "\"" + std::string(path) + "\" does not exist";
    std::ostringstream out;
    out << "\"" << path << "\" is " << (object->activeInHierarchy() ? "shown" : "hidden");
    if (ui::Label* label = LabelOf(object)) out << " with text \"" << label->text << "\"";
    return out.str();
}

::testing::AssertionResult TestApp::Tap(std::string_view path) {
    ui::UIObject* object = Find(path);
    if (!object || !object->activeInHierarchy())
        return ::testing::AssertionFailure() << "cannot tap: " << Describe(path);
    // The point is taken once, so press and release hit the same spot even if the object moves in
    // the frame between them.
    const ui::Vec2 at = Centre(object);
    app_->scene().input().Press(at);
    Frame();
    app_->scene().input().Release(at);
    Frames(2);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TestApp::Drag(std::string_view from, std::string_view to, int steps) {
    ui::UIObject* start = Find(from);
    ui::UIObject* end = Find(to);
    if (!start || !start->activeInHierarchy())
        return ::testing::AssertionFailure() << "cannot drag from " << Describe(from);
    if (!end || !end->activeInHierarchy()) return ::testing::AssertionFailure() << "cannot drag to " << Describe(to);
    const ui::Vec2 a = Centre(start);
    const ui::Vec2 b = Centre(end);
    ui::TouchInput& input = app_->scene().input();
    input.Press(a);
    Frame();
    // With no steps the loop would be skipped and the release would come without any move. With 4
    // steps the pointer passes 25, 50, 75 and 100 % of the way, ending exactly on the target.
    if (steps < 1) steps = 1;
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        input.Drag(a + (b - a) * t);
        Frame();
    }
    input.Release(b);
    Frames(2);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TestApp::WaitUntil(const std::function<bool()>& condition, std::string_view what,
                                              double maxSeconds) {
    // The condition is checked before the deadline, so it is tried at least once, even with
    // maxSeconds 0. The limit counts virtual seconds.
    Use();
    const double giveUp = engine_->Time() + maxSeconds;
    for (;;) {
        Use();
        if (condition()) return ::testing::AssertionSuccess();
        if (engine_->Time() >= giveUp) break;
        Frame();
    }
    return ::testing::AssertionFailure() << "waited " << maxSeconds << " s (virtual) for " << what;
}

::testing::AssertionResult TestApp::SignUpAnonymously(double maxSeconds) {
    // Shared with both callbacks, because an answer may still arrive after the wait has timed out
    // and this function has returned. Empty means no answer yet.
    auto outcome = std::make_shared<std::optional<bool>>();
    app().backend().AuthenticateAnonymous(
        true, [outcome](const std::string&) { *outcome = true; },
        [outcome](int, int, const std::string&) { *outcome = false; });
    auto waited = WaitUntil([outcome] { return outcome->has_value(); }, "the sign-up's answer", maxSeconds);
    if (!waited) return waited;
    if (!**outcome) return ::testing::AssertionFailure() << "the sign-up failed";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TestApp::WaitForObject(std::string_view path, double maxSeconds) {
    auto result = WaitUntil([&] { return IsShown(path); }, "\"" + std::string(path) + "\" to be shown", maxSeconds);
    if (!result) result << "; " << Describe(path);
    return result;
}

::testing::AssertionResult TestApp::WaitForHidden(std::string_view path, double maxSeconds) {
    // A path that matches nothing counts as hidden, so a misspelt one succeeds at once.
    auto result = WaitUntil([&] { return !IsShown(path); }, "\"" + std::string(path) + "\" to be hidden", maxSeconds);
    if (!result) result << "; " << Describe(path);
    return result;
}

::testing::AssertionResult TestApp::WaitForText(std::string_view path, std::string_view text, double maxSeconds) {
    // Text also reads hidden labels and gives "" for a missing object, hence the check that it is
    // shown. The whole text must match, not a part of it.
    auto result = WaitUntil([&] { return IsShown(path) && Text(path) == text; },
                            "\"" + std::string(path) + "\" to show \"" + std::string(text) + "\"", maxSeconds);
    if (!result) result << "; " << Describe(path);
    return result;
}

::testing::AssertionResult TestApp::Screenshot(const std::filesystem::path& file, double scale) {
    Use();
    std::string error;
    if (!app_->SaveScreenshot(file.string(), scale, &error))
        return ::testing::AssertionFailure() << "screenshot " << file << " failed: " << error;
    return ::testing::AssertionSuccess();
}

// Empty while there is no views manager or no active view.
std::string TestApp::ActiveView() {
    Use();
    auto* views = ViewsManager::instance;
    return views && views->activeView ? views->activeView->name() : "";
}

::testing::AssertionResult TestApp::WaitForView(const std::string& name, double seconds) {
    auto shown = WaitUntil([&] { return ActiveView() == name; }, "the view " + name, seconds);
    // Runs on for half a virtual second after the view has become active, so that callers don't
    // act in the very frame of the change.
    if (shown) Advance(0.5);
    return shown;
}

}  // namespace apptest
