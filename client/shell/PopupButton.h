#pragma once
// On each button of a popup: a click hands the text of the button's first child label and the
// record of the popup on screen to PopupActionManager::ButtonAction.

#include "platform/ui/Component.h"
#include "platform/ui/Event.h"

class PopupButton : public ui::Component {
public:
    void OnClick();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    ui::Event<>::ListenerId listener_ = 0;
};
