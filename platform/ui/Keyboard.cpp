/*
 * Routes typed text, editing keys and presses to the one focused field; the focus, the key hook
 * and the clipboard functions live in globals shared by all callers. A key goes to the hook first
 * and reaches the field only if the hook declines it, while text goes straight to the field. The
 * focus is a plain pointer, so it must be changed through SetFocused before the field's memory is
 * released.
 */
#include "platform/ui/Keyboard.h"

#include "platform/ui/InputField.h"
#include "platform/ui/UIObject.h"

namespace ui {
namespace {

InputField* g_focused = nullptr;
std::string g_memoryClipboard;
Keyboard::ClipboardGet g_get;
Keyboard::ClipboardSet g_set;
Keyboard::KeyHook g_keyHook;

}  // namespace

InputField* Keyboard::Focused() { return g_focused; }

void Keyboard::SetFocused(InputField* field) { g_focused = field; }

bool Keyboard::Text(std::string_view utf8) {
    if (!g_focused) return false;
    g_focused->InsertText(utf8);
    return true;
}

void Keyboard::SetKeyHook(KeyHook hook) { g_keyHook = std::move(hook); }

bool Keyboard::KeyDown(Key key, KeyModifiers mods) {
    if (g_keyHook) {
        // A copy: the hook may replace itself while it runs.
        const KeyHook hook = g_keyHook;
        // A key the hook takes counts as handled even when no field is focused.
        if (hook(key, mods)) return true;
    }
    if (!g_focused) return false;
    g_focused->KeyPressed(key, mods);
    return true;
}

void Keyboard::PressAt(Vec2 screen) {
    if (!g_focused) return;
    UIObject* object = g_focused->object();
    if (!object || !object->ContainsScreenPoint(screen)) g_focused->DeactivateInputField();
}

void Keyboard::SetClipboard(ClipboardGet get, ClipboardSet set) {
    g_get = std::move(get);
    g_set = std::move(set);
}

std::string Keyboard::ClipboardText() { return g_get ? g_get() : g_memoryClipboard; }

void Keyboard::SetClipboardText(const std::string& text) {
    if (g_set) {
        g_set(text);
    } else {
        g_memoryClipboard = text;
    }
}

}  // namespace ui
