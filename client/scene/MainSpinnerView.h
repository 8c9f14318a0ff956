#pragma once
// The main loading indicator: a dimming layer over everything and, while it is shown, a copy of
// the "MainSpinner" template (a card with four tiles turning a quarter at a time). Returns the
// indicator's object (inactive), which carries the MainSpinnerComponent. Also registers the
// templates "MainSpinner" and "HourGlass" (the hourglass of waiting buttons).

namespace ui {
class UIObject;
}

namespace scene {

ui::UIObject* BuildMainSpinner(ui::UIObject* canvas);
void RegisterSpinnerTemplates();

}  // namespace scene
