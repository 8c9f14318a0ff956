#pragma once
// Keyboard focus and the clipboard. The window sends typed text and editing keys here; the
// focused InputField (at most one) receives them. The clipboard is an in-memory text unless
// the window installs the system's.

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/Geometry.h"

namespace ui {

class InputField;

enum class Key { Left, Right, Up, Down, Home, End, Backspace, Delete, Enter, Escape, Tab, A, C, V, X };

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;  // ctrl, or the command key
};

class Keyboard {
public:
    static InputField* Focused();
    // Typed text (UTF-8) and editing keys go to the focused field; false when none took it.
    static bool Text(std::string_view utf8);
    static bool KeyDown(Key key, KeyModifiers mods = {});
    // A press anywhere: ends editing when it is outside the focused field. The window calls
    // it before handing the press on.
    static void PressAt(Vec2 screen);
    // The app's own keys (moving between fields, submitting, going back): the hook sees every
    // key first and returns true when it took it; otherwise the focused field gets it.
    using KeyHook = std::function<bool(Key key, KeyModifiers mods)>;
    static void SetKeyHook(KeyHook hook);  // null removes it
    // True while a field is focused: the window then asks the system for text input.
    static bool WantsText() { return Focused() != nullptr; }

    using ClipboardGet = std::function<std::string()>;
    using ClipboardSet = std::function<void(const std::string&)>;
    // Null functions restore the in-memory clipboard.
    static void SetClipboard(ClipboardGet get, ClipboardSet set);
    static std::string ClipboardText();
    static void SetClipboardText(const std::string& text);

private:
    friend class InputField;
    static void SetFocused(InputField* field);
};

}  // namespace ui
