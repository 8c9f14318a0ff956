/*
 * Links a popup's button to PopupActionManager for as long as the component lives. Awake registers
 * the click listener and OnDestroy removes it by the stored id, since the lambda holds this.
 */
#include "client/shell/PopupButton.h"

#include "client/shell/PopupActionManager.h"
#include "client/shell/PopupManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

void PopupButton::Awake() {
    if (auto* button = object()->GetComponent<ui::Button>()) {
        listener_ = button->onClick.AddListener([this] { OnClick(); });
    }
}

void PopupButton::OnDestroy() {
    if (auto* button = object()->GetComponent<ui::Button>()) button->onClick.RemoveListener(listener_);
}

void PopupButton::OnClick() {
    ui::UIObject* first = object()->GetChild(0);
    auto* label = first ? first->GetComponent<ui::Label>() : nullptr;
    if (!label || !PopupActionManager::instance || !PopupManager::instance) return;
    // The conditional yields a copy of the record, so the action can close or refill the popup
    // without changing what it reads.
    const PopupData* data = PopupManager::instance->CurrentData();
    PopupActionManager::instance->ButtonAction(label->text, data ? *data : PopupData{});
}
