#pragma once
// The popup manager (a first form: only closing the popup on screen, which the language popup
// calls; opening, the queue and the popup objects come with the popups).

#include "platform/ui/Component.h"

namespace ui {
class UIObject;
}

class PopupManager : public ui::Component {
public:
    static PopupManager* instance;

    PopupManager();
    ~PopupManager() override;

    ui::UIObject* currentPop = nullptr;

    // Closes the popup on screen (deactivates it); with none open it does nothing.
    void ClosePop();
};
