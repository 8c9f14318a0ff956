#include "client/shell/PopupManager.h"

#include "platform/ui/UIObject.h"

PopupManager* PopupManager::instance = nullptr;

PopupManager::PopupManager() { instance = this; }

PopupManager::~PopupManager() {
    if (instance == this) instance = nullptr;
}

void PopupManager::OpenPop(const PopupData& data) { StartRoutine(OpenPopRoutine(data)); }

const PopupData* PopupManager::CurrentData() const { return shown_ ? &*shown_ : nullptr; }

engine::Routine PopupManager::OpenPopRoutine(PopupData data) {
    co_await engine::Wait(data.delay);
    if (shown_) {
        waitingPops.push_back(std::move(data));
        co_return;
    }
    shown_ = std::move(data);
}

void PopupManager::ClosePop() {
    if (currentPop) currentPop->SetActive(false);
    currentPop = nullptr;
    shown_.reset();
}
