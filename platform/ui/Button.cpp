/*
 * Turns pointer events into a pressed flag and a click, both gated by one walk up through the
 * ancestors' CanvasGroups.
 */
#include "platform/ui/Button.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIObject.h"

namespace ui {

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const UIObject* o = object(); o; o = o->parent()) {
        for (const auto* group : o->GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            if (!group->interactable) return false;
            // Nearer groups are met first, so stopping here keeps a non-interactable group higher
            // up from counting.
            if (group->ignoreParentGroups) return true;
        }
    }
    return true;
}

void Button::OnPointerDown(const PointerEvent&) { pressed = IsInteractable(); }

void Button::OnPointerUp(const PointerEvent&) { pressed = false; }

void Button::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace ui
