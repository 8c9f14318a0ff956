#pragma once
// The running game view's menu: shows its delete button only for an "open" game.

#include "platform/ui/Component.h"

namespace ui {
class UIObject;
}  // namespace ui

class GameRunningMenuComponent : public ui::Component {
public:
    ui::UIObject* deletButton = nullptr;
    void OnEnable() override;
};
