#pragma once
// The behaviour the fan-out menus share (the main view's action menu and the game view's
// pass/exchange menu): opening turns the main button by 45 degrees, dims the screen behind with
// the shared MainDimmerComponent and shows the items, which take taps only after 0.5 s; closing
// turns the button back, slides the items away and hides the main button after a while.

#include <vector>

namespace ui {
class UIObject;
}  // namespace ui

namespace fan_menu {

// After `delay` seconds the object's button takes taps again.
void ActivateButton(ui::UIObject* button, float delay);
// `dimTag` is the text logged with the tag "DIM".
void Open(ui::UIObject* mainButton, const std::vector<ui::UIObject*>& items, const char* dimTag);
void Close(ui::UIObject* mainButton, const std::vector<ui::UIObject*>& items, const char* dimTag, float hideAfter);

}  // namespace fan_menu
