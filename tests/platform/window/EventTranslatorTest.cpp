/*
 * Feeds hand-built SDL events to the translator and checks what comes out: touches and scrolls on
 * a pad that fills the layout, pause notices, the wish to quit, and text in a focused field.
 * Touches are delivered to components by the engine's next frame, so those tests feed events, step
 * one frame and then read the pad's log. Pausing, quitting and typing take effect inside Handle
 * and are checked without a frame.
 */
#include "platform/window/EventTranslator.h"

#include <gtest/gtest.h>

#include <SDL_touch.h>
#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

namespace window {
namespace {

// Remembers every touch it gets, as "kind x y" in whole layout units.
class Recorder : public ui::Component,
                 public ui::IPointerDownHandler,
                 public ui::IPointerUpHandler,
                 public ui::IDragHandler,
                 public ui::IScrollHandler {
public:
    std::vector<std::string> log;
    void OnPointerDown(const ui::PointerEvent& e) override { Add("down", e.screen); }
    void OnPointerUp(const ui::PointerEvent& e) override { Add("up", e.screen); }
    void OnDrag(const ui::PointerEvent& e) override { Add("drag", e.screen); }
    void OnScroll(const ui::PointerEvent& e, ui::Vec2 delta) override {
        Add("scroll", e.screen);
        // Add has just pushed the entry, so back() is this scroll's own line; the amount is cut to
        // a whole number.
        log.back() += " " + std::to_string(static_cast<int>(delta.y));
    }

private:
    void Add(const char* kind, ui::Vec2 p) {
        log.push_back(std::string(kind) + " " + std::to_string(static_cast<int>(std::lround(p.x))) + " " +
                      std::to_string(static_cast<int>(std::lround(p.y))));
    }
};

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e;
    // SDL_Event is a union, so the whole of it is cleared; fields the helper leaves unset then
    // read as 0 and not as stack garbage.
    std::memset(&e, 0, sizeof e);
    e.type = type;
    // Motion and button events keep their position in different members of the union, so the type
    // decides which one to fill.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
        e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left, unlike the
// mouse's points.
SDL_Event Finger(Uint32 type, float fx, float fy, SDL_FingerID id = 1) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.tfinger.x = fx, e.tfinger.y = fy, e.tfinger.fingerId = id;
    return e;
}

SDL_Event WindowEvent(Uint8 kind) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    return e;
}

SDL_Event KeyDown(SDL_Keycode key, Uint16 mod = 0) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event TextInput(const char* text) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    // The text member is a fixed array. Copying at most one byte less than its size into cleared
    // memory leaves a closing zero even when the text is cut.
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

// The window shows the layout at half size (320 x 568 points): layout = 2 x point, y flipped.
class EventTranslatorTest : public ::testing::Test {
protected:
    EventTranslatorTest() : scene(engine), translator(engine, scene, viewport) {
        // Window and drawable have the same size, so there is one pixel per point and no bars.
        viewport.Update(320, 568, 320, 568);
        ui::UIObject* pad = ui::UIObject::Create("Pad");
        // Anchors at the two opposite corners with no extra size stretch the pad over the whole
        // layout, so a touch anywhere lands on it.
        pad->rect.anchorMin = {0, 0};
        pad->rect.anchorMax = {1, 1};
        pad->rect.sizeDelta = {0, 0};
        pad->AddComponent<ui::Image>();
        recorder = pad->AddComponent<Recorder>();
        engine.AddPauseListener([this](bool paused) { pauses.push_back(paused); });
    }

    void Feed(const SDL_Event& e) { translator.Handle(e); }
    void Frame() { engine.StepFrame(); }

    // Members are built in this order: the scene needs the engine, and the translator needs the
    // engine, the scene and the viewport.
    engine::Engine engine;
    ui::Scene scene;
    Viewport viewport;
    EventTranslator translator;
    Recorder* recorder = nullptr;
    std::vector<bool> pauses;
};

// Point (100, 200) becomes x = 200 and y = 1136 - 400 = 736; moving up to y = 150 gives 1136 - 300
// = 836.
TEST_F(EventTranslatorTest, MouseBecomesPressDragAndReleaseInLayoutUnits) {
    Feed(Mouse(SDL_MOUSEMOTION, 10, 10));  // moving without a button drags nothing
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    Feed(Mouse(SDL_MOUSEMOTION, 100, 150));
    Feed(Mouse(SDL_MOUSEBUTTONUP, 100, 150));
    Frame();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"down 200 736", "drag 200 836", "up 200 836"}));
}

// SDL can repeat a finger as a mouse event marked SDL_TOUCH_MOUSEID; taking both would press
// twice. The fraction 0.25 from the top is 284 layout units, so y = 1136 - 284 = 852.
TEST_F(EventTranslatorTest, FingersDriveTouchesAndTheirMouseCopiesAreIgnored) {
    Feed(Finger(SDL_FINGERDOWN, 0.5f, 0.5f));
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 160, 284, SDL_TOUCH_MOUSEID));
    Feed(Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 2));  // a second finger is ignored
    Feed(Finger(SDL_FINGERMOTION, 0.5f, 0.25f));
    Feed(Finger(SDL_FINGERUP, 0.5f, 0.25f));
    Feed(Mouse(SDL_MOUSEBUTTONUP, 160, 142, SDL_TOUCH_MOUSEID));
    Frame();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"down 320 568", "drag 320 852", "up 320 852"}));
}

TEST_F(EventTranslatorTest, WheelScrollsWhatIsUnderThePointer) {
    // The wheel event below carries no position, so the translator has to use the last one the
    // mouse reported: (50, 100) is (100, 936) in the layout.
    Feed(Mouse(SDL_MOUSEMOTION, 50, 100));
    SDL_Event wheel;
    std::memset(&wheel, 0, sizeof wheel);
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    wheel.wheel.preciseY = 1.0f;
    Feed(wheel);
    Frame();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"scroll 100 936 1"}));
}

TEST_F(EventTranslatorTest, FocusLossAndMinimisePauseAndReturnResumes) {
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(engine.IsPaused());
    Feed(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));  // already in the background: told once
    // Being restored is enough to resume. The focus that comes back afterwards finds the engine
    // running and tells the listener nothing more.
    Feed(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(engine.IsPaused());
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST_F(EventTranslatorTest, LeavingWhilePressedReleasesTheTouch) {
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    // The release is made up at the last known position, so the pad is not left holding a touch
    // whose button-up may go to another window.
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Feed(Mouse(SDL_MOUSEBUTTONUP, 100, 200));  // the late button-up finds nothing held
    Frame();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"down 200 736", "up 200 736"}));
    EXPECT_FALSE(translator.pressed());
}

TEST_F(EventTranslatorTest, ClosingQuits) {
    SDL_Event quit;
    std::memset(&quit, 0, sizeof quit);
    quit.type = SDL_QUIT;
    // Handle returns true as long as the program should go on.
    EXPECT_TRUE(translator.Handle(Mouse(SDL_MOUSEMOTION, 1, 1)));
    EXPECT_FALSE(translator.Handle(quit));
    EXPECT_TRUE(translator.quitRequested());
}

TEST_F(EventTranslatorTest, TypedTextAndEditingKeysReachTheFocusedField) {
    ui::UIObject* box = ui::UIObject::Create("Field");
    auto* field = box->AddComponent<ui::InputField>();
    field->textComponent = box->AddChild("Text")->AddComponent<ui::Label>();
    field->ActivateInputField();
    // The second letter is two bytes in UTF-8. The backspace below must take one whole character,
    // here the final "o".
    Feed(TextInput("h\xC3\xA9"));
    Feed(TextInput("llo"));
    Feed(KeyDown(SDLK_BACKSPACE));
    Feed(KeyDown(SDLK_a));  // a plain letter comes as text, not as a key
    EXPECT_EQ(field->text(), "h\xC3\xA9ll");
    // With Control held the same key selects everything, so the next text replaces the field's
    // content instead of adding to it.
    Feed(KeyDown(SDLK_a, KMOD_LCTRL));
    Feed(TextInput("ok"));
    EXPECT_EQ(field->text(), "ok");
    Feed(KeyDown(SDLK_RETURN));
    EXPECT_FALSE(field->isFocused());
}

}  // namespace
}  // namespace window
