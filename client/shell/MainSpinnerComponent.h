#pragma once
// The full-screen loading indicator: dims the screen, shows a copy of the spinner template
// named "Spinner", and gives up after `defaultLoadTime` seconds with the connection-error
// popup "TooLong". AppManager::OpenMainSpinner / CloseMainSpinner drive it.

#include "client/time/SingleInstance.h"
#include "platform/ui/Component.h"

#include <string>

class Tweens;

class MainSpinnerComponent : public ui::Component, public SingleInstance<MainSpinnerComponent> {
public:
    MainSpinnerComponent();
    ~MainSpinnerComponent() override;

    std::string spinnerTemplate = "MainSpinner";  // registered template of the spinning figure
    ui::UIObject* activeSpinner = nullptr;
    bool isDimmed = false;
    Tweens* mainDimmerTween = nullptr;
    float defaultLoadTime = 10;
    float timeToLoad = 0;
    bool StartTimer = false;

    void CloseSpinner();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void GiveUp();
};
