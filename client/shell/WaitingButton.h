#pragma once
// Shows an hourglass on a button while something loads, in place of the button's idle content.

#include "platform/ui/Component.h"

#include <string>

namespace ui {
class Label;
}

class WaitingButton : public ui::Component {
public:
    std::string hourGlassTemplate = "HourGlass";  // registered template of the hourglass
    ui::UIObject* standbyObj = nullptr;           // what the button shows when idle
    ui::UIObject* hourGlass = nullptr;            // the live hourglass ("HourGlassNew")
    ui::Label* waitingText = nullptr;

    void EnableLoader();
    void DisableLoader();

protected:
    void OnEnable() override;

private:
    void DestroyHourGlass();
};
