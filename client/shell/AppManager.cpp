/*
 * Holds app-wide state and reacts to the start-up events of the initial data and of player
 * creation. Subscriptions last from construction to destruction, while layout size, platform name
 * and final game states are set on enabling. The spinner and the how-to overlay are driven by
 * delayed routines that check the wanted state again after waiting. Screenshots are requested
 * through a flag and taken in LateUpdate, with the language, view name and file writing supplied
 * by callbacks.
 */
#include "client/shell/AppManager.h"

#include "core/MatchCodes.h"

#include "client/backend/CreatePlayerHandler.h"
#include "client/backend/DataManager.h"
#include "client/backend/InitialDataHandler.h"
#include "client/shell/MainSpinnerComponent.h"
#include "client/shell/PopupManager.h"
#include "client/shell/ViewsManager.h"
#include "client/text/LanguageManager.h"
#include "platform/device/Preferences.h"
#include "client/time/QB.h"
#include "client/shell/Tweens.h"
#include "platform/device/PlatformLog.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

#include <algorithm>
#include <cctype>

AppManager::AppManager() : SingleInstance(this) {
    SubscribeStartUp();
}

void AppManager::SubscribeStartUp() {
    // The position of each token matters: UnsubscribeStartUp returns them by index to the matching
    // event. A new subscription needs its own line there and a new expected size.
    startUpTokens_ = {
        InitialDataHandler::onLeadError.Subscribe([this](const std::string& flag) { leadError = flag; }),
        InitialDataHandler::onMessagesVersion.Subscribe([this](int version) { messagesVersion = version; }),
        InitialDataHandler::onAppVersion.Subscribe([this](int version) { OfferNewVersion(version); }),
        InitialDataHandler::onRead.Subscribe([this] { MarkLeadError(); }),
        // A new player's data made: the main view, then the welcome overlay.
        CreatePlayerHandler::onCreated.Subscribe([this] {
            if (ViewsManager::instance) ViewsManager::instance->OpenView("MainView");
            if (welcomeHowTo) ShowHowTo(3);
        }),
    };
}

// The lambdas capture this, so they must be gone before the object is. The size check makes a
// second call harmless, since the list is cleared after the first.
void AppManager::UnsubscribeStartUp() {
    if (startUpTokens_.size() != 5) return;
    InitialDataHandler::onLeadError.Unsubscribe(startUpTokens_[0]);
    InitialDataHandler::onMessagesVersion.Unsubscribe(startUpTokens_[1]);
    InitialDataHandler::onAppVersion.Unsubscribe(startUpTokens_[2]);
    InitialDataHandler::onRead.Unsubscribe(startUpTokens_[3]);
    CreatePlayerHandler::onCreated.Unsubscribe(startUpTokens_[4]);
    startUpTokens_.clear();
}

// The version the service names is newer than this build: the upgrade popup.
void AppManager::OfferNewVersion(int currentVersion) {
    // An equal version is not offered: with appVersion 12, a service value of 12 returns and 13
    // opens the popup.
    if (currentVersion <= appVersion) return;
    PopupData popup;
    popup.type = PopupTypes::UPGRADE;
    popup.id = "NewVersion";
    // If the text tables have no entry for "ok", the key itself becomes the button label.
    const auto ok = LanguageManager::TEXT.find("ok");
    popup.buttons = {ok == LanguageManager::TEXT.end() ? std::string("ok") : ok->second};
    popup.delay = 1;
    if (PopupManager* popups = PopupManager::Required()) popups->OpenPop(popup);
}

// The marker is written once, for a player who is not anonymous.
void AppManager::MarkLeadError() const {
    auto* preferences = device::Preferences::current;
    const DataManager* store = DataManager::instance;
    if (!preferences || !store) return;
    if (preferences->GetInt("leaderror") == 0 && !store->isAnonymous && leadError == "true")
        preferences->SetInt("leaderror", 1);
}

AppManager::~AppManager() {
    UnsubscribeStartUp();
}

void AppManager::OnEnable() {
    deviceType = ENUM_Device_Type::Phone;
    for (ui::UIObject* canvas : canvasScalers)
        if (canvas) canvas->rect.sizeDelta = {sWidth, sHeight};
    osType = "Android";
    // Assigning replaces the list, so enabling the object again does not duplicate the states.
    gameStates.assign(core::kEndedStatuses.begin(), core::kEndedStatuses.end());
}

void AppManager::OpenMainSpinner(float delay) {
    AppManager* app = instance;
    if (!app) return;
    app->shouldSpin = true;
    // A new request cancels the earlier wait and restarts the delay: asked with 2 and again one
    // second later with 2, the spinner appears three seconds after the first call.
    app->StopRoutine(app->spinnerWait_);
    app->spinnerWait_ = app->StartRoutine(app->SpinnerAfter(delay));
}

engine::Routine AppManager::SpinnerAfter(float delay) {
    co_await engine::Wait(delay);
    if (shouldSpin && mainSpinner) mainSpinner->SetActive(true);
}

void AppManager::CloseMainSpinner() {
    AppManager* app = instance;
    if (!app) return;
    app->shouldSpin = false;
    app->StopRoutine(app->spinnerWait_);
    app->spinnerWait_ = {};
    // A spinner still waiting has nothing to close; one already showing is closed through its
    // component instead of being switched off here.
    if (app->mainSpinner && app->mainSpinner->activeSelf()) {
        if (auto* spinner = app->mainSpinner->GetComponent<MainSpinnerComponent>()) spinner->CloseSpinner();
    }
}

void AppManager::OpenHowTo(float delay) { StartRoutine(HowToAfter(delay)); }

// Flips whatever state it finds after the wait, so two pending calls cancel each other out.
// ShowHowTo and CloseHowTo name the state they want instead.
engine::Routine AppManager::HowToAfter(float delay) {
    co_await engine::Wait(delay);
    ToggleHowTo();
}

void AppManager::ShowHowTo(float delay) { StartRoutine(HowToStateAfter(delay, true)); }

void AppManager::CloseHowTo(float delay) { StartRoutine(HowToStateAfter(delay, false)); }

engine::Routine AppManager::HowToStateAfter(float delay, bool open) {
    co_await engine::Wait(delay);
    // Compared after the wait, not at the call, so the overlay's state at that moment decides.
    if (howToIsOpen != open) ToggleHowTo();
}

// The flag flips even without an overlay object or tween. objectState receives the state being
// left: OPEN when closing, CLOSED when opening.
void AppManager::ToggleHowTo() {
    Tweens* tween = howToObject ? howToObject->GetComponent<Tweens>() : nullptr;
    if (howToIsOpen) {
        howToIsOpen = false;
        if (tween) {
            tween->scale = true;
            tween->scaleStart = {0.7f, 0.7f};
            tween->scaleEnd = {1, 1};
            tween->objectState = Tweens::AniState::OPEN;
            tween->AnimationStart();
        }
        QB::Log("DIM", "1");
    } else {
        howToIsOpen = true;
        if (tween) {
            tween->scale = true;
            tween->scaleStart = {1.2f, 1.2f};
            tween->scaleEnd = {1, 1};
            tween->objectState = Tweens::AniState::CLOSED;
            tween->AnimationStart();
        }
        QB::Log("DIM", "2");
        if (howToObject) howToObject->SetActive(true);
    }
}

// Height comes before width: "en" at 640 by 1136 in MainView on Android gives
// "SCREENSHOTS/en-Android-1136x640-MainView-EN.png". osType is filled in OnEnable, so the name is
// complete only after that.
std::string AppManager::ScreenshotName(const std::string& lang, int screenWidth, int screenHeight,
                                       const std::string& viewName) const {
    std::string upper = lang;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return "SCREENSHOTS/" + lang + "-" + osType + "-" + std::to_string(screenHeight) + "x" +
           std::to_string(screenWidth) + "-" + viewName + "-" + upper + ".png";
}

void AppManager::LateUpdate() {
    if (!takeScreenshot) return;
    // Cleared before saving, so one request makes one attempt and a failed write is not repeated
    // each frame.
    takeScreenshot = false;
    SaveScreenshot();
}

void AppManager::SaveScreenshot() {
    const ui::Scene* scene = object()->scene();
    const std::string name = ScreenshotName(languageCode ? languageCode() : std::string(), scene->screenWidth(),
                                            scene->screenHeight(), activeViewName ? activeViewName() : std::string());
    // An unset writer is logged the same way as a failed write; unset name callbacks merely leave
    // their part empty.
    if (!screenshotWriter || !screenshotWriter(name)) device::PlatformLog::Write("SCREENSHOT cannot write " + name);
}
