#include "client/shell/PopupManager.h"

#include "client/shell/QB.h"
#include "platform/ui/UIObject.h"

PopupManager* PopupManager::instance = nullptr;

PopupManager::PopupManager() { instance = this; }

PopupManager::~PopupManager() {
    if (instance == this) instance = nullptr;
}

void PopupManager::OpenPop(const PopupData& data) { StartRoutine(OpenPopRoutine(data)); }

engine::Routine PopupManager::OpenPopRoutine(PopupData data) {
    co_await engine::Wait(data.delay);
    QB::Log("DIM", "11");
    if (shown_) {
        waitingPops.push_back(std::move(data));
    } else {
        shown_ = std::move(data);
    }
}

void PopupManager::ClosePop() {
    if (currentPop) currentPop->SetActive(false);
    shown_.reset();
    currentPop = nullptr;
    if (!waitingPops.empty()) {
        shown_ = std::move(waitingPops.front());
        waitingPops.erase(waitingPops.begin());
    }
}

const PopupData* PopupManager::CurrentData() const { return shown_ ? &*shown_ : nullptr; }
