/*
 * Swaps the button between its idle content and a freshly instantiated hourglass. Each activation
 * resets it to idle, so a running loader does not survive switching the button off and on.
 */
#include "client/shell/WaitingButton.h"

#include "platform/ui/Templates.h"
#include "platform/ui/UIObject.h"

void WaitingButton::OnEnable() {
    DestroyHourGlass();
    if (standbyObj) standbyObj->SetActive(true);
}

void WaitingButton::EnableLoader() {
    if (standbyObj) standbyObj->SetActive(false);
    // Repeated calls without DisableLoader in between leave one hourglass, not a stack.
    DestroyHourGlass();
    hourGlass = ui::Templates::Instantiate(hourGlassTemplate, object(), "HourGlassNew");
    if (!hourGlass) return;
    hourGlass->rect.localScale = {0.35f, 0.35f};
    hourGlass->rect.anchoredPosition = {0, 0};
    hourGlass->SetAsLastSibling();
    hourGlass->SetActive(true);
}

void WaitingButton::DisableLoader() {
    if (standbyObj) standbyObj->SetActive(true);
    DestroyHourGlass();
}

void WaitingButton::DestroyHourGlass() {
    if (ui::UIObject::Alive(hourGlass)) ui::UIObject::Destroy(hourGlass);
    hourGlass = nullptr;
}
