#pragma once
// Shows one popup at a time; popups that arrive while one is shown wait in a queue.

#include "client/shell/PopupData.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Component.h"

#include <optional>
#include <vector>

class PopupManager : public ui::Component {
public:
    static PopupManager* instance;

    PopupManager();
    ~PopupManager() override;

    std::vector<PopupData> waitingPops;

    // Schedules the popup (after its delay) and returns at once.
    void OpenPop(const PopupData& data);
    // The record of the popup on screen; null when none is.
    const PopupData* CurrentData() const;

private:
    engine::Routine OpenPopRoutine(PopupData data);

    std::optional<PopupData> shown_;
};
