#pragma once
// App-wide settings and services: the layout size, platform name, versions, store id, the final
// game states, the main loading indicator, the tutorial overlay and screenshots. Sits on the
// app's manager object; set up when it becomes active.

#include "client/time/SingleInstance.h"
#include "platform/ui/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {
class UIObject;
}

enum class ENUM_Device_Type { Tablet = 0, Phone = 1 };

class AppManager : public ui::Component, public SingleInstance<AppManager> {
public:
    AppManager();
    ~AppManager() override;

    ENUM_Device_Type deviceType = ENUM_Device_Type::Phone;
    float sWidth = 640;
    float sHeight = 1136;
    std::string osType;
    int appVersion = 0;              // a build setting
    std::string friendlyAppVersion;  // a build setting
    int messagesVersion = 0;         // the news version from the initial data
    std::string appStoreId;          // a build setting
    std::string leadError;           // a flag text from the initial data
    ui::UIObject* mainSpinner = nullptr;  // carries the MainSpinnerComponent
    bool shouldSpin = false;
    ui::UIObject* howToObject = nullptr;
    bool howToIsOpen = false;
    // A new player sees the how-to overlay 3 s after the sign-up (the harness switches it off for
    // the tests of other features, which would otherwise have to close it first).
    bool welcomeHowTo = true;
    bool socialAuth = false;  // scene configuration: while set, a return to the foreground stays quiet
    // The top objects of the UI canvases: each gets the reference resolution.
    std::vector<ui::UIObject*> canvasScalers;
    std::vector<std::string> gameStates;
    bool takeScreenshot = false;

    // What the screenshot name is built from and what writes the file (wired by the app).
    std::function<std::string()> languageCode;
    std::function<std::string()> activeViewName;
    std::function<bool(const std::string& path)> screenshotWriter;

    // Shows the loading indicator after `delay` seconds unless closed before.
    static void OpenMainSpinner(float delay);
    static void CloseMainSpinner();
    // Toggles the tutorial overlay after `delay` seconds.
    void OpenHowTo(float delay);
    // Opens, or closes, the tutorial overlay after `delay` seconds, unless it is already in that
    // state then: a second close while one is pending never opens it again.
    void ShowHowTo(float delay);
    void CloseHowTo(float delay);

    // "SCREENSHOTS/<lang>-<osType>-<height>x<width>-<view>-<LANG>.png"
    std::string ScreenshotName(const std::string& lang, int screenWidth, int screenHeight,
                               const std::string& viewName) const;

protected:
    void OnEnable() override;

private:
    // The initial data's settings and the new player's welcome, from the handlers' events.
    void SubscribeStartUp();
    void UnsubscribeStartUp();
    void OfferNewVersion(int currentVersion);
    void MarkLeadError() const;
    std::vector<unsigned long long> startUpTokens_;
    void LateUpdate() override;

private:
    engine::Routine SpinnerAfter(float delay);
    engine::Routine HowToAfter(float delay);
    engine::Routine HowToStateAfter(float delay, bool open);
    void ToggleHowTo();
    void SaveScreenshot();

    engine::RoutineHandle spinnerWait_;
};
