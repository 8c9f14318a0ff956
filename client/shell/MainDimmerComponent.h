#pragma once
// The shared dimmer behind the fan-out menus (the lobby's action menu and the game view's
// pass/exchange menu) and the swap layer. One instance; its layer is moved under the menu that
// opens, just below that menu's buttons, so one dimmer serves every view.

#include "client/time/SingleInstance.h"
#include "platform/ui/Component.h"

namespace ui {
class UIObject;
}  // namespace ui
class Tweens;

class MainDimmerComponent : public ui::Component, public SingleInstance<MainDimmerComponent> {
public:
    MainDimmerComponent();
    ~MainDimmerComponent() override;

    bool isDimmed = false;
    bool isSwapDimmed = false;
    Tweens* mainDimmerTween = nullptr;
    Tweens* swapDimmerTween = nullptr;

    // Starts the main layer's animation (it alternates between shown and hidden).
    void ActivateMainDimmer(bool open);
    // Opening waits 0.3 s before the swap layer's animation; anything else starts it at once.
    void ActivateSwapDimmer(bool open);
    // Puts the main layer beside `object`, just below it, so it covers the view behind the
    // menu that `object` belongs to and not the menu itself.
    void PlaceLayerBelow(ui::UIObject* object);
};
