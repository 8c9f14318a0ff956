#pragma once
// Closes the open menu, silencing its own button for a moment against a double tap.

#include "platform/ui/Component.h"
#include "platform/ui/Event.h"

class MenuCloseButton : public ui::Component {
public:
    void OnClick();

protected:
    void Awake() override;
};
