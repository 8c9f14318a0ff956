#include "client/shell/AppManager.h"

#include "platform/ui/UIObject.h"

AppManager* AppManager::instance = nullptr;

AppManager::AppManager() { instance = this; }

AppManager::~AppManager() {
    if (instance == this) instance = nullptr;
}

void AppManager::OpenMainSpinner(float delay) {
    if (!instance) return;
    instance->shouldSpin = true;
    ui::Invoke(nullptr, delay, [] {
        if (instance && instance->shouldSpin && ui::UIObject::Alive(instance->mainSpinner)) {
            instance->mainSpinner->SetActive(true);
        }
    });
}

void AppManager::CloseMainSpinner() {
    if (!instance) return;
    instance->shouldSpin = false;
    if (ui::UIObject::Alive(instance->mainSpinner)) instance->mainSpinner->SetActive(false);
}

void AppManager::OpenHowTo(float delay) {
    ui::Invoke(nullptr, delay, [] {
        if (instance) instance->howToIsOpen = !instance->howToIsOpen;
    });
}
