#pragma once
// The popups' entry point. This first form only schedules a popup and keeps the one on screen
// (`currentPop`, its record in CurrentData()) and the queue; the popup objects come with the
// popups themselves.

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

    ui::UIObject* currentPop = nullptr;
    std::vector<PopupData> waitingPops;

    // Schedules the popup (after its delay) and returns at once.
    void OpenPop(const PopupData& data);
    void ClosePop();

    // The record of the popup on screen; null when none is.
    const PopupData* CurrentData() const;

private:
    engine::Routine OpenPopRoutine(PopupData data);

    std::optional<PopupData> shown_;
};
