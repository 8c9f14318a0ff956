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
    instance->StartRoutine(instance->SpinnerAfter(delay));
}

engine::Routine AppManager::SpinnerAfter(float delay) {
    co_await engine::Wait(delay);
    if (shouldSpin && ui::UIObject::Alive(mainSpinner)) mainSpinner->SetActive(true);
}

void AppManager::CloseMainSpinner() {
    if (!instance) return;
    instance->shouldSpin = false;
    if (ui::UIObject::Alive(instance->mainSpinner)) instance->mainSpinner->SetActive(false);
}

void AppManager::OpenHowTo(float delay) { StartRoutine(HowToAfter(delay)); }

engine::Routine AppManager::HowToAfter(float delay) {
    co_await engine::Wait(delay);
    howToIsOpen = !howToIsOpen;
}
