// The text editing of the input field on arbitrary bytes: the first two bytes set the field
// (password or not, a character limit), then each step is one byte of operation and its operands:
// typed text, an editing key with modifiers, a caret move, a replaced text, the clipboard.
//
// Properties after every step: the text is valid UTF-8 without control characters and within
// the limit; caret and selection lie on code point boundaries inside the text; the display
// offsets map back onto text offsets.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/engine/Engine.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"
#include "platform/ui/Utf8.h"

namespace {

using namespace ui;

constexpr Key kKeys[] = {Key::Left, Key::Right, Key::Up, Key::Down, Key::Home, Key::End, Key::Backspace,
                         Key::Delete, Key::Enter, Key::Escape, Key::Tab, Key::A, Key::C, Key::V, Key::X};

bool OnBoundary(const std::string& text, std::size_t at) {
    if (at > text.size()) return false;
    return at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

void CheckField(const InputField& field, const std::string& steps) {
    const std::string& text = field.text();
    fuzz::Check(utf8::Sanitize(text) == text, "the text is valid UTF-8", steps);
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        fuzz::Check(u >= 0x20 && u != 0x7F, "the text holds no control character", steps);
    }
    if (field.characterLimit > 0) {
        fuzz::Check(utf8::CountCodePoints(text) <= static_cast<std::size_t>(field.characterLimit),
                    "the text keeps to the limit", steps);
    }
    fuzz::Check(OnBoundary(text, field.caretPosition()) && OnBoundary(text, field.selectionBegin()) &&
                    OnBoundary(text, field.selectionEnd()),
                "caret and selection lie on code point boundaries", steps);
    const std::string display = field.DisplayText();
    const std::size_t shown = field.ToDisplayOffset(field.caretPosition());
    fuzz::Check(shown <= display.size(), "the caret lies inside the shown text", steps);
    fuzz::Check(field.FromDisplayOffset(shown) == field.caretPosition(), "display offsets map back", steps);
    fuzz::Check(field.SelectedText().size() == field.selectionEnd() - field.selectionBegin(),
                "the selected text is the selection", steps);
}

struct Stage {
    engine::Engine engine;
    Scene scene{engine};
    UIObject* box = nullptr;
    InputField* field = nullptr;

    Stage() {
        box = UIObject::Create("Field");
        box->rect.sizeDelta = {300, 50};
        field = box->AddComponent<InputField>();
        UIObject* text = box->AddChild("Text");
        field->textComponent = text->AddComponent<Label>();
        UIObject* hint = box->AddChild("Placeholder");
        field->placeholder = hint->AddComponent<Label>();
        engine.StepFrame();
    }
};

Stage& TheStage() {
    static Stage* stage = new Stage();  // lives for the whole run, like the app's fields
    return *stage;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Stage& stage = TheStage();
    InputField& field = *stage.field;
    fuzz::Bytes bytes(data, size);
    field.contentType = bytes.Bool() ? InputField::ContentType::Password : InputField::ContentType::Standard;
    field.characterLimit = bytes.Byte() % 24;  // 0: no limit
    Keyboard::SetClipboardText("");
    field.SetText("");
    field.ActivateInputField();
    std::string steps;
    while (!bytes.Empty()) {
        const int op = bytes.Below(6);
        steps += std::to_string(op) + " ";
        switch (op) {
            case 0: field.InsertText(bytes.Text(16)); break;
            case 1: {
                const Key key = kKeys[bytes.Below(static_cast<int>(std::size(kKeys)) - 1)];
                const std::uint8_t mods = bytes.Byte();
                field.KeyPressed(key, KeyModifiers{(mods & 1) != 0, (mods & 2) != 0});
                break;
            }
            case 2: {
                const std::size_t at = bytes.Byte();  // anywhere, also inside a code point
                field.SetCaretPosition(at, bytes.Bool());
                break;
            }
            case 3: field.SetText(bytes.Text(32)); break;
            case 4: Keyboard::SetClipboardText(bytes.Text(16)); break;
            case 5: field.SelectAll(); break;
            default: field.ActivateInputField(); break;
        }
        CheckField(field, steps);
        if (!field.isFocused()) field.ActivateInputField();
    }
    stage.engine.StepFrame();
    return 0;
}
