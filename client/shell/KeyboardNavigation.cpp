/*
 * Handles Tab and Escape through a key hook that lives as long as the object. HandleKey returns
 * true when it acted on the key and false when it did not. It keeps no state of its own: focus is
 * read from ui::Keyboard, and the popup and view from their managers, at each key press.
 */
#include "client/shell/KeyboardNavigation.h"

#include "client/shell/PopupManager.h"
#include "client/shell/ViewsManager.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UIObject.h"

#include <algorithm>
#include <vector>

KeyboardNavigation::KeyboardNavigation() {
    ui::Keyboard::SetKeyHook([this](ui::Key key, ui::KeyModifiers mods) { return HandleKey(key, mods); });
}

// The hook captured this object, so it must not outlive it.
KeyboardNavigation::~KeyboardNavigation() { ui::Keyboard::SetKeyHook(nullptr); }

ui::UIObject* KeyboardNavigation::Top() {
    if (PopupManager::instance && ui::UIObject::Alive(PopupManager::instance->currentPop)) {
        return PopupManager::instance->currentPop;
    }
    if (ViewsManager::instance && ui::UIObject::Alive(ViewsManager::instance->activeView)) {
        return ViewsManager::instance->activeView;
    }
    return nullptr;
}

bool KeyboardNavigation::MoveFocus(bool backwards) {
    ui::UIObject* top = Top();
    if (!top) return false;
    std::vector<ui::InputField*> fields;
    for (auto* field : top->GetComponentsInChildren<ui::InputField>()) {
        // Inactive and disabled fields are left out, so Tab passes over them.
        if (field->isActiveAndEnabled()) fields.push_back(field);
    }
    if (fields.empty()) return false;
    const auto n = static_cast<std::ptrdiff_t>(fields.size());
    // A focused field outside Top(), such as one in the view behind a popup, is not found here. It
    // then counts as no focus, and Tab starts at the first or last field.
    auto at = std::find(fields.begin(), fields.end(), ui::Keyboard::Focused());
    std::ptrdiff_t next;
    if (at == fields.end()) {
        next = backwards ? n - 1 : 0;
    } else {
        // Adding n - 1 steps back without going negative. With three fields, back from 0 gives (0
        // + 2) % 3 = 2, and forward from 2 gives (2 + 1) % 3 = 0.
        next = ((at - fields.begin()) + (backwards ? n - 1 : 1)) % n;
    }
    if (ui::InputField* focused = ui::Keyboard::Focused()) focused->DeactivateInputField();
    fields[static_cast<std::size_t>(next)]->ActivateInputField();
    return true;
}

bool KeyboardNavigation::HandleKey(ui::Key key, ui::KeyModifiers mods) {
    switch (key) {
        case ui::Key::Tab: return MoveFocus(mods.shift);
        case ui::Key::Escape: {
            PopupManager* popups = PopupManager::instance;
            if (popups && ui::UIObject::Alive(popups->currentPop)) {
                // Ends a running edit before the popup goes away. An open popup thus closes on the
                // first Escape, even while a field has the focus.
                if (ui::InputField* focused = ui::Keyboard::Focused()) focused->DeactivateInputField();
                popups->ClosePop();
                return true;
            }
            if (ui::Keyboard::Focused()) return false;  // the field ends its edit first
            ViewsManager* views = ViewsManager::instance;
            // The main and the welcome view are where the signed-in and the signed-out player
            // start: the views that led there (log-in, sign-up, a signed-out main view) are no
            // way back.
            const ui::UIObject* active = views ? views->activeView : nullptr;
            const bool startView = active && (active == views->mainView || active == views->welcomeView);
            // Fewer than two history entries leave nothing to go back to, so the key is reported
            // as unused.
            if (views && !startView && views->viewsHistory.size() >= 2) {
                views->BackView();
                return true;
            }
            return false;
        }
        default: return false;
    }
}
