#pragma once
// The game view's fan-out menu for passing or exchanging tiles. Opening turns the main button
// by 45 degrees, dims the view (the shared MainDimmerComponent) and shows the two items, which
// take taps only after 0.5 s; closing turns the button back, slides the items away and hides
// the button 0.5 s later. A rack of 20 tiles keeps the menu shut and offers to forfeit; the
// turn actions close it with `fromPassSwap` set, so a rack that a pass just filled never blocks
// the closing.

#include "client/time/SingleInstance.h"
#include "platform/ui/Component.h"

#include <vector>

namespace ui {
class UIObject;
}  // namespace ui

class PassSwapMenuController : public ui::Component, public SingleInstance<PassSwapMenuController> {
public:
    PassSwapMenuController();
    ~PassSwapMenuController() override;

    std::vector<ui::UIObject*> menuItems;  // each with a Button (and a Tweens to slide back)
    ui::UIObject* mainButton = nullptr;
    bool isOpen = false;
    bool fromPassSwap = false;  // the next OpenMenu closes the menu for a turn action

    static constexpr int kFullRack = 20;

    // Toggles the menu (the game view's pass button and the main button).
    void OpenMenu();
    // After `delay` seconds the object's button takes taps again.
    void ActivateButton(ui::UIObject* button, float delay);

    // The items.
    void Pass();
    void Swap();

protected:
    // Leaving the game view with the menu open puts it away at once.
    void OnDisable() override;

private:
    void Open();
    void Close();
    void OpenRackFullPopup();
};
