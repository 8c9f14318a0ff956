#pragma once
// App-wide settings and services: the versions, the news version and the tutorial overlay.

#include <string>

class AppManager {
public:
    static AppManager* instance;

    AppManager();
    ~AppManager();
    AppManager(const AppManager&) = delete;
    AppManager& operator=(const AppManager&) = delete;

    int appVersion = 1;
    int messagesVersion = 0;  // the news version from the backend
    std::string leadError;    // a flag text from the initial data
    bool howToIsOpen = false;

    // Opens or closes the tutorial overlay after `delay` seconds.
    void OpenHowTo(float delay);
};
