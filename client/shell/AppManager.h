#pragma once
// App-wide settings and services: the versions, the main loading indicator, the tutorial.
// Sits on the app's manager object.

#include "platform/engine/Routine.h"
#include "platform/ui/Component.h"

#include <string>

namespace ui {
class UIObject;
}

class AppManager : public ui::Component {
public:
    static AppManager* instance;

    AppManager();
    ~AppManager() override;

    int appVersion = 0;              // a build setting
    std::string friendlyAppVersion;  // a build setting
    int messagesVersion = 0;         // the news version from the initial data
    std::string leadError;           // a flag text from the initial data
    bool socialAuth = false;  // scene configuration: while set, a return to the foreground stays quiet

    ui::UIObject* mainSpinner = nullptr;
    bool shouldSpin = false;
    bool howToIsOpen = false;

    // Shows the loading indicator after `delay` seconds unless closed before.
    static void OpenMainSpinner(float delay);
    static void CloseMainSpinner();
    // Toggles the tutorial overlay after `delay` seconds.
    void OpenHowTo(float delay);

private:
    engine::Routine SpinnerAfter(float delay);
    engine::Routine HowToAfter(float delay);
};
