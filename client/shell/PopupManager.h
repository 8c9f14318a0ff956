#pragma once
// The popup manager (a first form: only closing the popup on screen, which the language popup
// calls; opening, the queue and the popup objects come with the popups).

namespace ui {
class UIObject;
}

class PopupManager {
public:
    static PopupManager* instance;

    PopupManager();
    ~PopupManager();
    PopupManager(const PopupManager&) = delete;
    PopupManager& operator=(const PopupManager&) = delete;

    ui::UIObject* currentPop = nullptr;

    // Closes the popup on screen (deactivates it); with none open it does nothing.
    void ClosePop();
};
