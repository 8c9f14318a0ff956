#pragma once
// Shows the "Offline" mark of a header while the service cannot be reached (the last script
// call got no answer), so a player offline sees why the buttons have no effect; hides it once
// the service answers again. Sits on the header, which stays active while its view is.

#include "platform/ui/Component.h"

namespace ui {
class Label;
class UIObject;
}  // namespace ui

class OfflineMark : public ui::Component {
public:
    ui::UIObject* mark = nullptr;  // the pill, switched on and off
    ui::Label* text = nullptr;     // its label, given TEXT "offline"

    // Builds the pill (red, white caption bold) under `header` at `at` of the anchor point
    // `anchor` and puts the component on the header.
    static OfflineMark* AddTo(ui::UIObject* header, float anchorX, float anchorY, float x, float y);

protected:
    void Update() override;
};
