#include "client/shell/PopupManager.h"

PopupManager* PopupManager::instance = nullptr;

PopupManager::PopupManager() { instance = this; }

PopupManager::~PopupManager() {
    if (instance == this) instance = nullptr;
}

void PopupManager::OpenPop(const PopupData& data) { waitingPops.push_back(data); }
