#pragma once
// The keys a person at a desk expects: Tab and Shift+Tab move between the text fields of what
// is on top (the open popup, else the active view), Escape closes the open popup or goes back
// one view (never from the main or the welcome view). Enter is the focused field's own submit, which each view binds to its action.

#include "platform/ui/Keyboard.h"

namespace ui {
class InputField;
class UIObject;
}  // namespace ui

class KeyboardNavigation {
public:
    // Installs the key hook; the destructor removes it.
    KeyboardNavigation();
    ~KeyboardNavigation();
    KeyboardNavigation(const KeyboardNavigation&) = delete;
    KeyboardNavigation& operator=(const KeyboardNavigation&) = delete;

    bool HandleKey(ui::Key key, ui::KeyModifiers mods);

    // What the keys act on: the open popup, else the active view (null when neither).
    static ui::UIObject* Top();
    // Focuses the next (or previous) interactable field under Top(), wrapping around; the
    // first (or last) one when none is focused. False when there is none.
    static bool MoveFocus(bool backwards);
};
