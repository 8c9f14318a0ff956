#pragma once
// App-wide settings and services: the versions, the news version and the tutorial overlay.
// Sits on the app's manager object.

#include "platform/engine/Routine.h"
#include "platform/ui/Component.h"

#include <string>

class AppManager : public ui::Component {
public:
    static AppManager* instance;

    AppManager();
    ~AppManager() override;

    int appVersion = 0;        // a build setting
    int messagesVersion = 0;   // the news version from the initial data
    std::string leadError;     // a flag text from the initial data
    bool howToIsOpen = false;

    // Toggles the tutorial overlay after `delay` seconds.
    void OpenHowTo(float delay);

private:
    engine::Routine HowToAfter(float delay);
};
