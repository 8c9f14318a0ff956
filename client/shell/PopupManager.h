#pragma once
// Shows one popup at a time; popups that arrive while one is shown wait in a queue.

#include "client/shell/PopupData.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Component.h"

#include <optional>
#include <vector>

namespace ui {
class UIObject;
}

class PopupManager : public ui::Component {
public:
    static PopupManager* instance;

    PopupManager();
    ~PopupManager() override;

    std::vector<PopupData> waitingPops;
    ui::UIObject* currentPop = nullptr;

    // Schedules the popup (after its delay) and returns at once.
    void OpenPop(const PopupData& data);
    // The record of the popup on screen; null when none is.
    const PopupData* CurrentData() const;
    // Closes the popup on screen (deactivates it); with none open it does nothing.
    void ClosePop();

private:
    engine::Routine OpenPopRoutine(PopupData data);

    std::optional<PopupData> shown_;
};
