#pragma once
// App-wide settings and services: the versions, the main loading indicator, the tutorial.

#include <string>

namespace ui {
class UIObject;
}

class AppManager {
public:
    static AppManager* instance;

    AppManager();
    ~AppManager();
    AppManager(const AppManager&) = delete;
    AppManager& operator=(const AppManager&) = delete;

    int appVersion = 1;
    std::string friendlyAppVersion = "1.0.0";
    bool socialAuth = false;  // scene configuration; while set, a return to the foreground stays quiet

    ui::UIObject* mainSpinner = nullptr;
    bool shouldSpin = false;
    bool howToIsOpen = false;

    // Shows the loading indicator after `delay` seconds unless closed before.
    static void OpenMainSpinner(float delay);
    static void CloseMainSpinner();
    void OpenHowTo(float delay);
};
