#pragma once
// A single-line text field: UTF-8 text with a caret and a selection, edited by typed text and
// editing keys while it has the keyboard focus (Keyboard.h). A tap focuses it and puts the
// caret under the finger. It shows its text through `textComponent` (a Label, usually a child)
// and `placeholder` while the text is empty; password fields show one bullet per character.
//
// Positions are byte offsets into text(), always on code point boundaries.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/Color.h"
#include "platform/ui/Component.h"
#include "platform/ui/Event.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ObjectRef.h"
#include "platform/ui/PointerEvents.h"

namespace ui {

class Label;

class InputField : public Component, public IPointerDownHandler {
public:
    enum class ContentType { Standard, Password };

    ComponentRef<Label> textComponent;
    ComponentRef<Label> placeholder;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // code points; 0: no limit
    bool interactable = true;
    Color caretColor{0.95f, 0.95f, 0.95f, 1};
    Color selectionColor{0.45f, 0.65f, 1.0f, 0.45f};
    float caretWidth = 2;
    float caretBlinkRate = 0.85f;  // seconds per on-off cycle

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onSubmit;   // Enter
    Event<const std::string&> onEndEdit;  // focus lost, Enter or Escape

    const std::string& text() const { return text_; }
    // Replaces the text (repaired to valid UTF-8, control characters dropped, cut at the
    // limit); the caret goes to the end. Raises onValueChanged when the text changed.
    void SetText(std::string_view text);

    bool isFocused() const;
    void ActivateInputField();
    void DeactivateInputField();

    // Editing (what the keyboard routes here; callable directly).
    void InsertText(std::string_view utf8);
    void KeyPressed(Key key, KeyModifiers mods = {});

    std::size_t caretPosition() const { return caret_; }
    void SetCaretPosition(std::size_t byteOffset, bool extendSelection = false);
    bool HasSelection() const { return anchor_ != caret_; }
    std::size_t selectionBegin() const { return std::min(anchor_, caret_); }
    std::size_t selectionEnd() const { return std::max(anchor_, caret_); }
    std::string SelectedText() const;
    void SelectAll();

    // What the label shows and where caret and selection lie in it.
    std::string DisplayText() const;
    std::size_t ToDisplayOffset(std::size_t textOffset) const;
    std::size_t FromDisplayOffset(std::size_t displayOffset) const;
    bool CaretVisible() const;

    // Finds the display byte offset nearest to x (units from the label's left edge); the
    // renderer installs a pango-backed one, the default assumes evenly wide characters.
    using CaretLocator = std::function<std::size_t(const Label& label, std::string_view display, float x)>;
    static void SetCaretLocator(CaretLocator locator);
    // The x of the caret before display byte `offset` (units from the label's left edge).
    using CaretMeasurer = std::function<float(const Label& label, std::string_view display, std::size_t offset)>;
    static void SetCaretMeasurer(CaretMeasurer measurer);

    // How far the text is shifted left so the caret stays inside the field (0 unless the
    // text is wider than its label).
    float textScroll() const { return scroll_; }

    void OnPointerDown(const PointerEvent& e) override;

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void ReplaceSelection(std::string_view insert);
    void EraseRange(std::size_t begin, std::size_t end);
    void Changed();
    void UpdateLabels();
    void RestartBlink();
    static std::string Clean(std::string_view text);

    std::string text_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    double blinkStart_ = 0;
    float scroll_ = 0;
    float labelBaseX_ = 0;
    bool labelBaseKnown_ = false;
};

}  // namespace ui
