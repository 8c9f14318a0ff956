#include "client/shell/AppManager.h"

#include "client/shell/MainSpinnerComponent.h"
#include "client/shell/QB.h"
#include "client/shell/Tweens.h"
#include "platform/device/PlatformLog.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

#include <algorithm>
#include <cctype>

AppManager* AppManager::instance = nullptr;

AppManager::AppManager() { instance = this; }

AppManager::~AppManager() {
    if (instance == this) instance = nullptr;
}

void AppManager::OnEnable() {
    deviceType = ENUM_Device_Type::Phone;
    for (ui::UIObject* canvas : canvasScalers)
        if (canvas) canvas->rect.sizeDelta = {sWidth, sHeight};
    osType = "Android";
    gameStates = {"closed", "retiredWon", "retiredLost", "ranOut"};
}

void AppManager::OpenMainSpinner(float delay) {
    AppManager* app = instance;
    if (!app) return;
    app->shouldSpin = true;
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
    if (app->mainSpinner && app->mainSpinner->activeSelf()) {
        if (auto* spinner = app->mainSpinner->GetComponent<MainSpinnerComponent>()) spinner->CloseSpinner();
    }
}

void AppManager::OpenHowTo(float delay) { StartRoutine(HowToAfter(delay)); }

engine::Routine AppManager::HowToAfter(float delay) {
    co_await engine::Wait(delay);
    ToggleHowTo();
}

void AppManager::ShowHowTo(float delay) { StartRoutine(HowToStateAfter(delay, true)); }

void AppManager::CloseHowTo(float delay) { StartRoutine(HowToStateAfter(delay, false)); }

engine::Routine AppManager::HowToStateAfter(float delay, bool open) {
    co_await engine::Wait(delay);
    if (howToIsOpen != open) ToggleHowTo();
}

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
    takeScreenshot = false;
    SaveScreenshot();
}

void AppManager::SaveScreenshot() {
    const ui::Scene* scene = object()->scene();
    const std::string name = ScreenshotName(languageCode ? languageCode() : std::string(), scene->screenWidth(),
                                            scene->screenHeight(), activeViewName ? activeViewName() : std::string());
    if (!screenshotWriter || !screenshotWriter(name)) device::PlatformLog::Write("SCREENSHOT cannot write " + name);
}
