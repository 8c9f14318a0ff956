/*
 * Opens and closes a fan of items around a main button and keeps no state of its own. Open and
 * Close have to alternate, since each turns the button by a relative 45 degrees. Both cut off taps
 * first; Open schedules their return, while Close leaves them off because the objects are on their
 * way out.
 */
#include "client/shell/FanMenu.h"

#include "client/shell/MainDimmerComponent.h"
#include "client/time/QB.h"
#include "client/shell/Tweens.h"
#include "client/time/Utilities.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scene.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIObject.h"

namespace fan_menu {
namespace {

void SetTaps(ui::UIObject* object, bool on) {
    if (!object) return;
    if (auto* b = object->GetComponent<ui::Button>()) b->interactable = on;
}

}  // namespace

void ActivateButton(ui::UIObject* button, float delay) {
    // The reference is resolved again when the delay ends; a button destroyed meanwhile gives
    // null, which SetTaps ignores.
    ui::ObjectRef ref(button);
    ui::Invoke(nullptr, delay, [ref] { SetTaps(ref.Get(), true); });
}

void Open(ui::UIObject* mainButton, const std::vector<ui::UIObject*>& items, const char* dimTag) {
    if (mainButton) mainButton->SetActive(true);
    QB::Log("DIM", dimTag);
    if (MainDimmerComponent* dim = MainDimmerComponent::instance) {
        dim->PlaceLayerBelow(mainButton);
        dim->ActivateMainDimmer(true);
    }
    if (mainButton) {
        ui::Tween::RotateBy(mainButton, 45, 0.5f);
        SetTaps(mainButton, false);
        // The 0.5 s matches the length of the turn, so a tap cannot start closing the menu while
        // it is still opening.
        ActivateButton(mainButton, 0.5f);
    }
    for (ui::UIObject* item : items) {
        item->SetActive(true);
        SetTaps(item, false);
        ActivateButton(item, 0.5f);
    }
}

void Close(ui::UIObject* mainButton, const std::vector<ui::UIObject*>& items, const char* dimTag, float hideAfter) {
    QB::Log("DIM", dimTag);
    if (MainDimmerComponent::instance) MainDimmerComponent::instance->ActivateMainDimmer(false);
    if (mainButton) {
        ui::Tween::RotateBy(mainButton, -45, 0.5f);
        SetTaps(mainButton, false);
    }
    for (ui::UIObject* item : items) {
        SetTaps(item, false);
        if (auto* tween = item->GetComponent<Tweens>())
            tween->AnimationStart();
        else
            Utilities::DeactivateObject(item, 0.5f);  // an item without its slide just goes
    }
    // A hideAfter below 0.5 would hide the button before its turn back is over.
    if (mainButton) Utilities::DeactivateObject(mainButton, hideAfter);
}

}  // namespace fan_menu
