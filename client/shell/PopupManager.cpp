#include "client/shell/PopupManager.h"

#include "platform/ui/UIObject.h"

PopupManager* PopupManager::instance = nullptr;

PopupManager::PopupManager() { instance = this; }

PopupManager::~PopupManager() {
    if (instance == this) instance = nullptr;
}

void PopupManager::ClosePop() {
    if (currentPop) currentPop->SetActive(false);
    currentPop = nullptr;
}
