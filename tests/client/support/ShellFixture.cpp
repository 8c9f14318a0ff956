/*
 * Builds a small set of screens and managers around a fake backend and offers helpers to drive and
 * inspect them. The constructor fills process-wide state (the current preferences and the text
 * table) as well as the fixture's members, and the destructor clears that state for the next test.
 * Scripts and ScriptArgs read the calls recorded by the fake, while ShownPop and PopShown read the
 * popup manager's single instance.
 */
#include "ShellFixture.h"

#include "client/account/BCAuthenticator.h"
#include "client/shell/PopupManager.h"
#include "client/shell/Tweens.h"
#include "client/shell/ViewComponent.h"
#include "client/shell/ViewsManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UIObject.h"

#include <nlohmann/json.hpp>

namespace {

// Runs in the constructor's initialiser list because `app` is a reference and must be bound there.
// `managers` has to be declared before `app`: its nullptr initialiser then runs first and does not
// overwrite the pointer set here.
AppManager& MakeAppManager(ui::UIObject*& managers) {
    managers = ui::UIObject::Create("Managers");
    return *managers->AddComponent<AppManager>();
}

}  // namespace

ShellFixture::ShellFixture() : app(MakeAppManager(managers)) {
    device::Preferences::current = &prefs;
    auto client = std::make_unique<cloud::FakeBackendClient>(engine.Queue());
    // Taken before the move, since `client` is empty afterwards. The config receives the
    // ownership; this pointer only observes.
    fake = client.get();
    config = std::make_unique<BCConfig>(std::move(client), cloud::Settings{});
    gateway = std::make_unique<BrainCloudInterface>(config.get());
    LanguageManager::TEXT = TextTable(text::TextMap{
        {"ok", "OK"},
        {"try_again", "Try again"},
        {"cancel", "Cancel"},
        {"logout", "Log out"},
        {"registration_error", "Registration failed"},
        {"please_type_username", "Please type a user name."},
        {"login_error", "Could not log in"},
        {"login_error_text", "The name or the password is wrong."},
    });
    language.currLang = "en";
    language.currCountry = "DK";
    screens = scene::BuildScreens(scene.root());
    app.mainSpinner = screens.mainSpinner;
}

// The body runs before the members are destroyed, so `prefs` still exists while the global pointer
// to it is being cleared.
ShellFixture::~ShellFixture() {
    LanguageManager::TEXT.clear();
    device::Preferences::current = nullptr;
}

ui::UIObject* ShellFixture::AddView(const std::string& name) {
    ui::UIObject* view = screens.views->inactiveViewsGrid->AddChild(name);
    view->AddComponent<ui::Image>();
    auto* tween = view->AddComponent<Tweens>();
    tween->move = true;
    view->AddComponent<ViewComponent>()->viewTween = tween;
    return view;
}

std::vector<std::string> ShellFixture::Scripts() const {
    std::vector<std::string> names;
    for (const auto& call : fake->CallsOf("RunScript")) names.push_back(call.args.at(0));
    return names;
}

std::string ShellFixture::ScriptArgs(const std::string& name) const {
    std::string args;
    for (const auto& call : fake->CallsOf("RunScript")) {
        // No break here: a later match overwrites an earlier one, which is how the last call wins.
        if (call.args.at(0) == name) args = call.args.at(1);
    }
    return args;
}

void ShellFixture::Tap(ui::UIObject* object) {
    const ui::Vec2 at = object->WorldRect().Center();
    scene.input().Press(at);
    // Press and release get a frame each, so the input is processed as two separate steps.
    engine.StepFrame();
    scene.input().Release(at);
    engine.StepFrame();
}

const PopupData* ShellFixture::ShownPop() const {
    return PopupManager::instance ? PopupManager::instance->CurrentData() : nullptr;
}

bool ShellFixture::PopShown(const std::string& id) const {
    const PopupData* pop = ShownPop();
    // A non-null record implies that the manager's instance exists, so it can be dereferenced
    // after the first test.
    return pop && pop->id == id && PopupManager::instance->currentPop->activeInHierarchy();
}
