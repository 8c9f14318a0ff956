#pragma once
// A pressable control: press and release on it (or on its children that catch touches)
// invokes onClick when it is interactable and no CanvasGroup above says otherwise. A Button
// catches no touches itself; give its object an Image (the usual case) or another graphic.

#include "platform/ui/Component.h"
#include "platform/ui/Event.h"
#include "platform/ui/PointerEvents.h"

namespace ui {

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    bool interactable = true;
    Event<> onClick;
    bool pressed = false;  // held down right now (for drawing the pressed look)

    // Own flag, enabled and active, and every CanvasGroup above allows interaction.
    bool IsInteractable() const;

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;

protected:
    void OnDisable() override { pressed = false; }
};

}  // namespace ui
