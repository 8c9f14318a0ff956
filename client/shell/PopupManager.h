#pragma once
// Shows one popup at a time; popups wait in a queue, oldest first.

#include "client/shell/PopupData.h"

#include <vector>

class PopupManager {
public:
    static PopupManager* instance;

    PopupManager();
    ~PopupManager();
    PopupManager(const PopupManager&) = delete;
    PopupManager& operator=(const PopupManager&) = delete;

    std::vector<PopupData> waitingPops;

    // Schedules the popup and returns at once.
    void OpenPop(const PopupData& data);
};
