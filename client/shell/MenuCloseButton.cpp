/*
 * A click disables the button for one second and closes the menu through MenusManager.
 */
#include "client/shell/MenuCloseButton.h"

#include "client/shell/MenusManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIObject.h"

void MenuCloseButton::Awake() {
    if (auto* button = object()->GetComponent<ui::Button>()) button->onClick.AddListener([this] { OnClick(); });
}

void MenuCloseButton::OnClick() {
    if (auto* button = object()->GetComponent<ui::Button>()) {
        button->interactable = false;
        // The button may be destroyed within that second, so the callback holds a checked
        // reference, not the raw pointer.
        ui::ComponentRef<ui::Button> ref(button);
        ui::Invoke(nullptr, 1.0, [ref] {
            if (auto* b = ref.Get()) b->interactable = true;
        });
    }
    if (MenusManager::instance) MenusManager::instance->CloseMenu();
}
