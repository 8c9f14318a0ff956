#pragma once
// Tags its button "ClickButton" when it becomes active, so that
// ViewsManager::DeActivateAllButtons can silence it against double taps.

#include "platform/ui/Component.h"

class ButtonController : public ui::Component {
protected:
    void OnEnable() override;
};
