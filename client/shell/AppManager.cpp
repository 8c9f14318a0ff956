#include "client/shell/AppManager.h"

AppManager* AppManager::instance = nullptr;

AppManager::AppManager() { instance = this; }

AppManager::~AppManager() {
    if (instance == this) instance = nullptr;
}

void AppManager::OpenHowTo(float delay) { StartRoutine(HowToAfter(delay)); }

engine::Routine AppManager::HowToAfter(float delay) {
    co_await engine::Wait(delay);
    howToIsOpen = !howToIsOpen;
}
