#pragma once
// Runs what a popup button means: the clicked label is compared with the texts of the known
// keys, in a fixed order, and the first equal text decides; then the popup closes.

#include "client/shell/PopupData.h"

#include <string>

class PopupActionManager {
public:
    static PopupActionManager* instance;

    PopupActionManager();
    ~PopupActionManager();
    PopupActionManager(const PopupActionManager&) = delete;
    PopupActionManager& operator=(const PopupActionManager&) = delete;

    void ButtonAction(const std::string& action, const PopupData& thisPop);
};
