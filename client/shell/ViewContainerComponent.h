#pragma once
// When it becomes active: as wide as the parent of the views' container, top and bottom
// flush with its parent.

#include "platform/ui/Component.h"

class ViewContainerComponent : public ui::Component {
protected:
    void OnEnable() override;
};
