#pragma once
// Shows one popup at a time over its own dimming layer; popups that arrive while one is open
// wait in a queue and follow in turn, oldest first.

#include "client/time/SingleInstance.h"
#include "client/shell/PopupData.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Component.h"

#include <vector>

namespace ui {
class UIObject;
}

class PopupManager : public ui::Component, public SingleInstance<PopupManager> {
public:
    PopupManager();
    ~PopupManager() override;

    ui::UIObject* currentPop = nullptr;
    std::vector<PopupData> waitingPops;
    ui::UIObject* popupDimmer = nullptr;

    ui::UIObject* basicPop = nullptr;
    ui::UIObject* wonPop = nullptr;
    ui::UIObject* lostPop = nullptr;
    ui::UIObject* turnTakenPop = nullptr;
    ui::UIObject* playerOptionsPop = nullptr;
    ui::UIObject* createPlayerPop = nullptr;
    ui::UIObject* cameraGalleryPop = nullptr;
    ui::UIObject* languagePop = nullptr;
    ui::UIObject* newVersionPop = nullptr;
    ui::UIObject* gameErrorPop = nullptr;
    ui::UIObject* achievementPop = nullptr;
    ui::UIObject* leagueExplainPop = nullptr;
    ui::UIObject* leadErrorPop = nullptr;

    // Schedules the popup and returns at once.
    void OpenPop(const PopupData& data);
    // Closes the popup on screen; with none open it only logs.
    void ClosePop();

    // The popup object of a kind; null for a value outside the table.
    ui::UIObject* PopObject(PopupTypes type) const;
    // The record of the popup on screen; null when none is.
    const PopupData* CurrentData() const;

private:
    engine::Routine OpenPopRoutine(PopupData data);
    engine::Routine CheckForWaitingPop();
    void Show(ui::UIObject* pop, const PopupData& data);
    void SetDimmer(bool on);
};
