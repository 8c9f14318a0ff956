/*
 * Drives a text field through the static Keyboard functions and the scene's touch input, then
 * checks its text, caret, events, scrolling and focus. The fixture builds a field with a text
 * label and a placeholder at a known place, so taps can use fixed coordinates. Editing needs focus
 * first, from ActivateInputField or a tap; after that, keys and text go to the focused field.
 * Clipboard and key hook belong to Keyboard and not to the field, so tests must not leave them set
 * for the next one. Typing changes the text at once, while scrolling is checked after a frame.
 */
#include "platform/ui/InputField.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scene.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UIObject.h"

namespace ui {
namespace {

class InputFieldTest : public ::testing::Test {
protected:
    // The clipboard is static state shared between tests, so the callbacks are removed and the
    // text emptied before anything is built.
    InputFieldTest() : scene(engine) {
        Keyboard::SetClipboard(nullptr, nullptr);
        Keyboard::SetClipboardText("");
        box = UIObject::Create("Field");
        // With anchors and pivot at the lower left, the field covers x 100 to 400 and y 100 to
        // 150.
        box->rect.anchorMin = box->rect.anchorMax = {0, 0};
        box->rect.pivot = {0, 0};
        box->rect.anchoredPosition = {100, 100};
        box->rect.sizeDelta = {300, 50};
        box->AddComponent<Image>();
        field = box->AddComponent<InputField>();
        UIObject* text = box->AddChild("Text");
        // Anchors at opposite corners with no size offset stretch the label over the whole field,
        // which makes it 300 wide for the scroll test.
        text->rect.anchorMin = {0, 0};
        text->rect.anchorMax = {1, 1};
        text->rect.sizeDelta = {0, 0};
        field->textComponent = text->AddComponent<Label>();
        UIObject* hint = box->AddChild("Placeholder");
        field->placeholder = hint->AddComponent<Label>();
        // One frame runs before the test body, so the new components are past their first frame
        // when input arrives.
        engine.StepFrame();
    }

    ~InputFieldTest() override {
        // Gives up focus while the field still exists, since the scene and its objects are
        // destroyed after this body.
        field->DeactivateInputField();
        Keyboard::SetClipboardText("");
    }

    // Tells both listeners about the press, as the keyboard uses it to end editing elsewhere and
    // the scene uses it to hit the field. The frame lets the tap take effect before the caller
    // checks anything.
    void Tap(Vec2 at) {
        Keyboard::PressAt(at);
        scene.input().Press(at);
        scene.input().Release(at);
        engine.StepFrame();
    }

    // Declared before the scene, which is built from it; members are destroyed in reverse order,
    // so the engine outlives the scene.
    engine::Engine engine;
    Scene scene;
    UIObject* box = nullptr;
    InputField* field = nullptr;
};

// One editing step: typed text, or a key with modifiers.
struct Step {
    // Empty text marks a key step, and the key is then Tab unless another is given.
    std::string text;
    Key key = Key::Tab;
    KeyModifiers mods{};
};
Step Type(std::string s) { return {std::move(s)}; }
Step Press(Key k, bool shift = false, bool ctrl = false) { return {"", k, {shift, ctrl}}; }

struct EditCase {
    const char* name;
    int limit;
    std::vector<Step> steps;
    std::string text;
    // A byte offset into the UTF-8 text, not a count of characters.
    std::size_t caret;
};

class InputFieldEditing : public InputFieldTest, public ::testing::WithParamInterface<EditCase> {};

// Plays the steps of one case on a freshly focused field. Each step must report that it was taken,
// and the visible label must match the stored text at the end.
TEST_P(InputFieldEditing, EditsByCodePoint) {
    const EditCase& c = GetParam();
    // Set before any typing, since the limit is applied as text goes in; 0 means no limit.
    field->characterLimit = c.limit;
    field->ActivateInputField();
    ASSERT_TRUE(field->isFocused());
    for (const Step& s : c.steps) {
        if (!s.text.empty()) EXPECT_TRUE(Keyboard::Text(s.text));
        else EXPECT_TRUE(Keyboard::KeyDown(s.key, s.mods));
    }
    EXPECT_EQ(field->text(), c.text);
    EXPECT_EQ(field->caretPosition(), c.caret);
    EXPECT_EQ(field->textComponent.Get()->text, c.text);
}

// Limits count code points while carets count bytes. "h\xC3\xA9llo" is six bytes, so Backspace
// leaves the caret at 5, and a limit of 3 keeps three two-byte letters with the caret at 6. An
// invalid byte becomes the three-byte replacement character, so with "ab" the caret ends at 5.
// String literals are split after some escapes because a hex escape would swallow following
// letters such as "a" or "c".
INSTANTIATE_TEST_SUITE_P(
    Steps, InputFieldEditing,
    ::testing::Values(
        EditCase{"TypeAndBackspace", 0, {Type("h\xC3\xA9llo"), Press(Key::Backspace)}, "h\xC3\xA9ll", 5},
        EditCase{"BackspaceRemovesAWholeCodePoint", 0,
                 {Type("h\xC3\xA9ll"), Press(Key::Left), Press(Key::Left), Press(Key::Backspace)}, "hll", 1},
        EditCase{"DeleteAtStart", 0, {Type("\xE2\x82\xAC" "uro"), Press(Key::Home), Press(Key::Delete)}, "uro", 0},
        EditCase{"ShiftArrowsSelectAndTypingReplaces", 0,
                 {Type("abcd"), Press(Key::Left, true), Press(Key::Left, true), Type("X")}, "abX", 3},
        EditCase{"CtrlASelectsAll", 0, {Type("abc"), Press(Key::A, false, true), Press(Key::Backspace)}, "", 0},
        EditCase{"ArrowCollapsesSelection", 0,
                 {Type("abcd"), Press(Key::Home, true), Press(Key::Right), Type("-")}, "abcd-", 5},
        EditCase{"LimitCutsTypedText", 5, {Type("abcdefg")}, "abcde", 5},
        EditCase{"LimitCountsCodePoints", 3, {Type("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9")}, "\xC3\xA9\xC3\xA9\xC3\xA9", 6},
        EditCase{"FullFieldKeepsSelectionWhenNothingFits", 3,
                 {Type("abc"), Press(Key::Left, true), Type("")}, "abc", 2},
        EditCase{"ControlCharactersAreDropped", 0, {Type("one\ntwo\t!")}, "onetwo!", 7},
        EditCase{"InvalidUtf8IsRepaired", 0, {Type("\xFF" "ab")}, "\xEF\xBF\xBD" "ab", 5},
        EditCase{"BackspaceAtStartDoesNothing", 0, {Type("ab"), Press(Key::Home), Press(Key::Backspace)}, "ab", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputFieldTest, CopyCutAndPasteGoThroughTheClipboard) {
    field->ActivateInputField();
    Keyboard::Text("hello world");
    field->SetCaretPosition(0);
    // The second argument keeps the other end of the selection where it was, so bytes 0 to 5,
    // "hello", are selected.
    field->SetCaretPosition(5, true);
    Keyboard::KeyDown(Key::C, {false, true});
    EXPECT_EQ(Keyboard::ClipboardText(), "hello");
    Keyboard::KeyDown(Key::X, {false, true});
    EXPECT_EQ(field->text(), " world");
    // After the cut the caret is at the start, so End is needed for the paste to land behind "
    // world".
    Keyboard::KeyDown(Key::End);
    Keyboard::KeyDown(Key::V, {false, true});
    EXPECT_EQ(field->text(), " worldhello");
}

TEST_F(InputFieldTest, PasteRespectsTheLimitAndDropsLineBreaks) {
    field->characterLimit = 6;
    Keyboard::SetClipboardText("ab\ncdefgh");
    field->ActivateInputField();
    Keyboard::KeyDown(Key::V, {false, true});
    // The line break goes before the limit is applied: "abcdefgh" cut to six gives "abcdef".
    // Cutting first would leave only "abcde".
    EXPECT_EQ(field->text(), "abcdef");
}

TEST_F(InputFieldTest, PasswordShowsBulletsAndNeverCopies) {
    field->contentType = InputField::ContentType::Password;
    field->ActivateInputField();
    Keyboard::Text("s\xC3\xA9" "cret");
    std::string bullets;
    for (int i = 0; i < 6; ++i) bullets += "\xE2\x80\xA2";  // one per code point of "sécret"
    EXPECT_EQ(field->textComponent.Get()->text, bullets);
    // Both offsets are bytes. The first two letters take 1 + 2 = 3 bytes in the text, and their
    // two bullets take 2 * 3 = 6 in the label.
    EXPECT_EQ(field->ToDisplayOffset(3), 6u);  // after "sé": two bullets
    EXPECT_EQ(field->FromDisplayOffset(6), 3u);
    // A marker text, so a copy or cut that wrote anything to the clipboard would show. Cut must
    // leave the password in place as well.
    Keyboard::SetClipboardText("before");
    Keyboard::KeyDown(Key::A, {false, true});
    Keyboard::KeyDown(Key::C, {false, true});
    Keyboard::KeyDown(Key::X, {false, true});
    EXPECT_EQ(Keyboard::ClipboardText(), "before");
    EXPECT_EQ(field->text(), "s\xC3\xA9" "cret");
}

TEST_F(InputFieldTest, EnterSubmitsAndEndsEditingEscapeOnlyEnds) {
    std::vector<std::string> events;
    field->onSubmit.AddListener([&](const std::string& t) { events.push_back("submit:" + t); });
    field->onEndEdit.AddListener([&](const std::string& t) { events.push_back("end:" + t); });
    field->ActivateInputField();
    Keyboard::Text("go");
    Keyboard::KeyDown(Key::Enter);
    EXPECT_FALSE(field->isFocused());
    field->ActivateInputField();
    Keyboard::KeyDown(Key::Escape);
    // Submit comes before end on Enter. The second "end:go" is from Escape, which keeps the text
    // and raises no submit.
    EXPECT_EQ(events, (std::vector<std::string>{"submit:go", "end:go", "end:go"}));
    EXPECT_FALSE(Keyboard::Text("lost"));  // nothing focused: nobody takes typed text
    EXPECT_EQ(field->text(), "go");
}

TEST_F(InputFieldTest, TapFocusesTapElsewhereEndsEditing) {
    int ended = 0;
    field->onEndEdit.AddListener([&](const std::string&) { ++ended; });
    Tap({150, 125});
    EXPECT_TRUE(field->isFocused());
    Keyboard::Text("abc");
    // This point is outside the field, so the press takes focus away and raises exactly one end
    // event.
    Tap({500, 900});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, 1);
}

TEST_F(InputFieldTest, TapPutsTheCaretUnderTheFinger) {
    field->SetText("abcdefgh");
    field->textComponent.Get()->fontSize = 20;
    // The built-in estimate takes characters 11 units wide: x = 100 + 34 lies after "abc".
    Tap({134, 125});
    // Three characters end at 33 and the fourth at 44, so 34 is nearest to the gap after the
    // third.
    EXPECT_EQ(field->caretPosition(), 3u);
}

TEST_F(InputFieldTest, LongTextScrollsSoTheCaretStaysInside) {
    field->textComponent.Get()->fontSize = 20;  // estimated 11 units a character; the label is 300 wide
    field->ActivateInputField();
    Keyboard::Text(std::string(100, 'w'));
    engine.StepFrame();
    // The text is 100 * 11 = 1100 wide and 300 of it is visible, so the end needs a shift of 800,
    // plus the caret's own width to keep the caret in view.
    EXPECT_NEAR(field->textScroll(), 1100 - 300 + field->caretWidth, 0.01);
    // Scrolling moves the label itself to the left by the same amount.
    EXPECT_NEAR(field->textComponent.Get()->object()->rect.anchoredPosition.x, -field->textScroll(), 0.01);
    Keyboard::KeyDown(Key::Home);
    engine.StepFrame();
    EXPECT_FLOAT_EQ(field->textScroll(), 0);
    // Scrolls away from 0 again, so the last check proves that ending the edit brings the start of
    // the text back.
    Keyboard::KeyDown(Key::End);
    engine.StepFrame();
    field->DeactivateInputField();
    engine.StepFrame();
    EXPECT_FLOAT_EQ(field->textScroll(), 0);
}

TEST_F(InputFieldTest, PlaceholderShowsOnlyWhileEmpty) {
    UIObject* hint = field->placeholder.Get()->object();
    EXPECT_TRUE(hint->activeSelf());
    field->SetText("x");
    EXPECT_FALSE(hint->activeSelf());
    // The placeholder object itself is switched on and off, so it must return when the text is
    // emptied.
    field->SetText("");
    EXPECT_TRUE(hint->activeSelf());
}

TEST_F(InputFieldTest, SetTextCleansAndRaisesChangeOnce) {
    int changes = 0;
    field->onValueChanged.AddListener([&](const std::string&) { ++changes; });
    field->characterLimit = 4;
    field->SetText("ab\ncdef");
    EXPECT_EQ(field->text(), "abcd");
    // The first call already stored "abcd" after dropping the line break and cutting to four, so
    // this sets an equal text and must raise no event.
    field->SetText("abcd");
    EXPECT_EQ(changes, 1);
}

TEST_F(InputFieldTest, NonInteractableFieldRefusesFocusAndEdits) {
    field->interactable = false;
    field->ActivateInputField();
    EXPECT_FALSE(field->isFocused());
    // Calls the edit directly, without focus, to show that the refusal does not rest on focus
    // alone.
    field->InsertText("x");
    EXPECT_EQ(field->text(), "");
}

TEST_F(InputFieldTest, DeactivatingTheObjectDropsFocus) {
    field->ActivateInputField();
    box->SetActive(false);
    // Keyboard must not keep pointing at a field that can no longer take input.
    EXPECT_EQ(Keyboard::Focused(), nullptr);
}

}  // namespace
TEST_F(InputFieldTest, TheAppsKeyHookSeesKeysFirstAndMayTakeThem) {
    field->ActivateInputField();
    Keyboard::Text("ab");
    std::vector<Key> seen;
    // Returning true takes the key, so the field does not see it; false passes it on. KeyDown
    // reports true in both cases here, because either the hook or the field used the key.
    Keyboard::SetKeyHook([&](Key key, KeyModifiers) {
        seen.push_back(key);
        return key == Key::Tab;  // the app takes Tab, leaves the rest to the field
    });
    EXPECT_TRUE(Keyboard::KeyDown(Key::Tab));
    EXPECT_TRUE(Keyboard::KeyDown(Key::Backspace));
    // The hook refers to the local list, so it must be removed before that list goes out of scope.
    Keyboard::SetKeyHook(nullptr);
    EXPECT_EQ(seen, (std::vector<Key>{Key::Tab, Key::Backspace}));
    EXPECT_EQ(field->text(), "a") << "the field got the key the hook left";
    EXPECT_TRUE(field->isFocused());
}

}  // namespace ui
