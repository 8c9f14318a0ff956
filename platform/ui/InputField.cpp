/*
 * Edits one line of UTF-8 text with a caret and an anchor, both byte offsets into text_, whose
 * span is the selection. Typing, pasting and erasing go through ReplaceSelection or EraseRange,
 * which end in Changed to refresh the labels and tell listeners. Focus is held by Keyboard, so one
 * field has it at a time. Label positions are measured on the display text, which differs from
 * text_ for passwords, so offsets are converted in both directions. LateUpdate scrolls the label
 * to keep the caret in view.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"
#include "platform/ui/Utf8.h"

namespace ui {
namespace {

constexpr std::string_view kBullet = "\xE2\x80\xA2";  // U+2022

// One locator serves all fields; while none is set, the estimate below is used.
InputField::CaretLocator& Locator() {
    static InputField::CaretLocator locator;
    return locator;
}

// Without a text measurer: characters of about half the font size.
std::size_t EstimateIndex(const Label& label, std::string_view display, float x) {
    // At font size 20 the advance is 11, so x = 30 rounds to 3 characters. The minimum of 1
    // prevents division by zero for a zero font size.
    const float advance = std::max(1.0f, label.fontSize * 0.55f);
    const auto count = static_cast<std::size_t>(std::max(0.0f, std::round(x / advance)));
    return utf8::OffsetOfCodePoint(display, count);
}

InputField::CaretMeasurer& Measurer() {
    static InputField::CaretMeasurer measurer;
    return measurer;
}

// Uses the same advance as EstimateIndex, so a click and the caret it places agree.
float EstimateCaretX(const Label& label, std::string_view display, std::size_t offset) {
    return static_cast<float>(utf8::CountCodePoints(display.substr(0, std::min(offset, display.size())))) *
           std::max(1.0f, label.fontSize * 0.55f);
}

}  // namespace

void InputField::SetCaretLocator(CaretLocator locator) { Locator() = std::move(locator); }
void InputField::SetCaretMeasurer(CaretMeasurer measurer) { Measurer() = std::move(measurer); }

std::string InputField::Clean(std::string_view text) {
    std::string valid = utf8::Sanitize(text);
    std::string out;
    out.reserve(valid.size());
    // Bytes of multi-byte characters are 0x80 or higher, so filtering byte by byte after Sanitize
    // cannot split one.
    for (char c : valid) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) continue;  // one line: no breaks, tabs or other controls
        out += c;
    }
    return out;
}

void InputField::SetText(std::string_view text) {
    std::string clean = Clean(text);
    // The limit counts code points, not bytes; zero or less means no limit.
    if (characterLimit > 0) clean.resize(utf8::OffsetOfCodePoint(clean, static_cast<std::size_t>(characterLimit)));
    const bool changed = clean != text_;
    text_ = std::move(clean);
    caret_ = anchor_ = text_.size();
    UpdateLabels();
    // Listeners run last and so see the new text, caret and labels. Setting an equal text still
    // moves the caret to the end but notifies nobody.
    if (changed) onValueChanged.Invoke(text_);
}

bool InputField::isFocused() const { return Keyboard::Focused() == this; }

void InputField::ActivateInputField() {
    if (!interactable || !isActiveAndEnabled()) return;
    // The previous field ends its edit, including onEndEdit, before this one takes the focus.
    if (InputField* other = Keyboard::Focused(); other && other != this) other->DeactivateInputField();
    Keyboard::SetFocused(this);
    RestartBlink();
}

void InputField::DeactivateInputField() {
    if (!isFocused()) return;
    // Focus is given up before onEndEdit, so a listener that deactivates the field again returns
    // at once and the event is not repeated.
    Keyboard::SetFocused(nullptr);
    anchor_ = caret_;
    onEndEdit.Invoke(text_);
}

void InputField::InsertText(std::string_view utf8Text) {
    if (!interactable) return;
    std::string insert = Clean(utf8Text);
    if (characterLimit > 0) {
        // Selected characters are about to be replaced and do not use up room: with a limit of 10,
        // 8 characters and 3 of them selected, 5 are kept and 5 may be inserted.
        const std::size_t kept = utf8::CountCodePoints(text_) -
                                 utf8::CountCodePoints(std::string_view(text_).substr(selectionBegin(), selectionEnd() - selectionBegin()));
        // Comparing first keeps the unsigned subtraction from wrapping when the text already
        // exceeds the limit.
        const std::size_t room = static_cast<std::size_t>(characterLimit) > kept ? characterLimit - kept : 0;
        insert.resize(utf8::OffsetOfCodePoint(insert, room));
    }
    if (insert.empty()) return;  // nothing typable, or no room left: the selection stays
    ReplaceSelection(insert);
}

void InputField::ReplaceSelection(std::string_view insert) {
    const std::size_t begin = selectionBegin();
    text_.replace(begin, selectionEnd() - begin, insert);
    caret_ = anchor_ = begin + insert.size();
    Changed();
}

void InputField::EraseRange(std::size_t begin, std::size_t end) {
    // An empty range, as when Delete is pressed at the end, changes nothing and raises no event.
    if (begin >= end) return;
    text_.erase(begin, end - begin);
    caret_ = anchor_ = begin;
    Changed();
}

void InputField::KeyPressed(Key key, KeyModifiers mods) {
    if (!interactable) return;
    const bool password = contentType == ContentType::Password;
    switch (key) {
        case Key::Left:
            // Without shift, an arrow key collapses the selection to its edge on that side instead
            // of moving one character further.
            if (HasSelection() && !mods.shift) SetCaretPosition(selectionBegin());
            else SetCaretPosition(utf8::Previous(text_, caret_), mods.shift);
            break;
        case Key::Right:
            if (HasSelection() && !mods.shift) SetCaretPosition(selectionEnd());
            else SetCaretPosition(utf8::Next(text_, caret_), mods.shift);
            break;
        case Key::Up:
        case Key::Home: SetCaretPosition(0, mods.shift); break;
        case Key::Down:
        case Key::End: SetCaretPosition(text_.size(), mods.shift); break;
        case Key::Backspace:
            if (HasSelection()) EraseRange(selectionBegin(), selectionEnd());
            else EraseRange(utf8::Previous(text_, caret_), caret_);
            break;
        case Key::Delete:
            if (HasSelection()) EraseRange(selectionBegin(), selectionEnd());
            else EraseRange(caret_, utf8::Next(text_, caret_));
            break;
        case Key::Enter:
            // Submit comes before the focus is dropped, so listeners get onSubmit first and then
            // onEndEdit.
            onSubmit.Invoke(text_);
            DeactivateInputField();
            break;
        case Key::Escape: DeactivateInputField(); break;
        case Key::Tab: break;
        case Key::A:
            if (mods.ctrl) SelectAll();
            break;
        case Key::C:
            // A password never leaves the field through the clipboard.
            if (mods.ctrl && HasSelection() && !password) Keyboard::SetClipboardText(SelectedText());
            break;
        case Key::X:
            if (mods.ctrl && HasSelection() && !password) {
                // The copy must precede the erase, which collapses the selection.
                Keyboard::SetClipboardText(SelectedText());
                EraseRange(selectionBegin(), selectionEnd());
            }
            break;
        case Key::V:
            // Pasting takes the same path as typing, so control characters are removed and the
            // limit applies.
            if (mods.ctrl) InsertText(Keyboard::ClipboardText());
            break;
    }
    RestartBlink();
}

void InputField::SetCaretPosition(std::size_t byteOffset, bool extendSelection) {
    byteOffset = std::min(byteOffset, text_.size());
    // Snap into a code point boundary.
    while (byteOffset > 0 && byteOffset < text_.size() &&
           (static_cast<unsigned char>(text_[byteOffset]) & 0xC0) == 0x80) {
        // Steps back over continuation bytes: in a two-byte character at the start, offset 1
        // becomes 0. Erasing or inserting from there then never cuts a character.
        --byteOffset;
    }
    caret_ = byteOffset;
    // When extending, the anchor stays put and the selection spans from it to the caret.
    if (!extendSelection) anchor_ = caret_;
    RestartBlink();
}

std::string InputField::SelectedText() const {
    return text_.substr(selectionBegin(), selectionEnd() - selectionBegin());
}

void InputField::SelectAll() {
    anchor_ = 0;
    // With the caret at the end, a following shift+Left shrinks the selection from the right.
    caret_ = text_.size();
}

std::string InputField::DisplayText() const {
    if (contentType != ContentType::Password) return text_;
    std::string out;
    const std::size_t count = utf8::CountCodePoints(text_);
    out.reserve(count * kBullet.size());
    // One bullet per code point, not per byte, so a two-byte letter does not show as two.
    for (std::size_t i = 0; i < count; ++i) out += kBullet;
    return out;
}

std::size_t InputField::ToDisplayOffset(std::size_t textOffset) const {
    if (contentType != ContentType::Password) return std::min(textOffset, text_.size());
    // Each bullet takes 3 bytes, so a caret after 2 characters is at display offset 6 whatever
    // their size in text_.
    return utf8::CountCodePoints(std::string_view(text_).substr(0, std::min(textOffset, text_.size()))) *
           kBullet.size();
}

std::size_t InputField::FromDisplayOffset(std::size_t displayOffset) const {
    if (contentType != ContentType::Password) return std::min(displayOffset, text_.size());
    // The division rounds down, so an offset inside a bullet maps to the character it stands for:
    // 7 / 3 = 2.
    return utf8::OffsetOfCodePoint(text_, displayOffset / kBullet.size());
}

bool InputField::CaretVisible() const {
    if (!isFocused()) return false;
    if (caretBlinkRate <= 0) return true;
    // The caret shows for the first half of each period: at a rate of 1, phase 0.3 is visible and
    // 0.7 is not. RestartBlink resets the phase, so it is visible right after a key press.
    const double phase = std::fmod(engine::Time::time() - blinkStart_, caretBlinkRate);
    return phase < caretBlinkRate * 0.5;
}

void InputField::OnPointerDown(const PointerEvent& e) {
    if (!interactable) return;
    ActivateInputField();
    // Activation is refused on a disabled or inactive field, and the caret then stays where it
    // was.
    if (!isFocused()) return;
    Label* label = textComponent.Get();
    if (!label || !label->object()) {
        SetCaretPosition(text_.size());
        return;
    }
    const Vec2 local = label->object()->ScreenToLocal(e.screen);
    // Scrolling moves the label itself, so this label-relative x needs no scroll correction.
    const float x = local.x - label->object()->LocalRect().min.x;
    const std::string display = DisplayText();
    const std::size_t at = Locator() ? Locator()(*label, display, x) : EstimateIndex(*label, display, x);
    SetCaretPosition(FromDisplayOffset(at));
}

void InputField::Start() { UpdateLabels(); }

void InputField::LateUpdate() {
    Label* label = textComponent.Get();
    // A label on the field's own object is not scrolled, since that would move the whole field.
    if (!label || !label->object() || label->object() == object()) return;
    UIObject* text = label->object();
    // The resting position is taken once, before the first shift. Later frames compute from it, so
    // shifts do not add up.
    if (!labelBaseKnown_) {
        labelBaseX_ = text->rect.anchoredPosition.x;
        labelBaseKnown_ = true;
    }
    const float width = text->Size().x;
    const std::string display = DisplayText();
    auto caretX = [&](std::size_t offset) {
        return Measurer() ? Measurer()(*label, display, offset) : EstimateCaretX(*label, display, offset);
    };
    if (!isFocused()) {
        scroll_ = 0;  // at rest a field shows the start of its text
    } else {
        const float caret = caretX(ToDisplayOffset(caret_));
        // Scrolls just enough: with width 100, caret width 2 and the caret at 130, the scroll
        // becomes 32 and the caret sits at 98.
        if (caret - scroll_ > width - caretWidth) scroll_ = caret - width + caretWidth;
        if (caret - scroll_ < 0) scroll_ = caret;
        // Text that got shorter does not leave empty room on the right.
        const float end = caretX(display.size());
        scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, end - width + caretWidth));
    }
    text->rect.anchoredPosition.x = labelBaseX_ - scroll_;
}

void InputField::OnDisable() {
    // Drops the focus without raising onEndEdit, unlike DeactivateInputField.
    if (isFocused()) Keyboard::SetFocused(nullptr);
}

void InputField::Changed() {
    UpdateLabels();
    RestartBlink();
    // Raised last, so a listener that calls SetText works on a finished edit.
    onValueChanged.Invoke(text_);
}

void InputField::UpdateLabels() {
    if (Label* label = textComponent.Get()) {
        // Markup is turned off so that typed tags show as plain characters.
        label->richText = false;
        label->wrap = false;
        label->text = DisplayText();
    }
    if (Label* hint = placeholder.Get()) {
        // A hint on the field's own object is left alone, because deactivating it would switch off
        // the field too.
        if (hint->object() && hint->object() != object()) hint->object()->SetActive(text_.empty());
    }
}

void InputField::RestartBlink() { blinkStart_ = engine::Time::time(); }

}  // namespace ui
