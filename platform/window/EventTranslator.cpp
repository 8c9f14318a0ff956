/*
 * Routes SDL events to the scene's input, the keyboard focus and the engine's pause state. Mouse
 * and touch share one press: Press sets pressed_, Drag follows it and Release ends it, while
 * fingerDown_ and finger_ tie a touch to the finger that began it. All three store the last
 * position in pointer_, which the wheel and focus loss use later.
 */
#include "platform/window/EventTranslator.h"

#include <SDL_keyboard.h>
#include <SDL_touch.h>

#include "platform/engine/Engine.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Scene.h"
#include "platform/ui/TouchInput.h"

namespace window {
namespace {

// Returns false and leaves key unset for a code with no mapping, so the caller must test the
// result before reading it. Return and keypad Enter give the same key.
bool ToKey(SDL_Keycode code, ui::Key& key) {
    switch (code) {
        case SDLK_LEFT: key = ui::Key::Left; return true;
        case SDLK_RIGHT: key = ui::Key::Right; return true;
        case SDLK_UP: key = ui::Key::Up; return true;
        case SDLK_DOWN: key = ui::Key::Down; return true;
        case SDLK_HOME: key = ui::Key::Home; return true;
        case SDLK_END: key = ui::Key::End; return true;
        case SDLK_BACKSPACE: key = ui::Key::Backspace; return true;
        case SDLK_DELETE: key = ui::Key::Delete; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: key = ui::Key::Enter; return true;
        case SDLK_ESCAPE: key = ui::Key::Escape; return true;
        case SDLK_TAB: key = ui::Key::Tab; return true;
        case SDLK_a: key = ui::Key::A; return true;
        case SDLK_c: key = ui::Key::C; return true;
        case SDLK_v: key = ui::Key::V; return true;
        case SDLK_x: key = ui::Key::X; return true;
        default: return false;
    }
}

}  // namespace

bool EventTranslator::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as fingers; their mouse copies would press twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            Press(viewport_.WindowToLayout(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            // A touch's mouse copy is dropped here too, or the same movement would drag twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            pointer_ = viewport_.WindowToLayout(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            // The pointer position is kept even with no button held, since the wheel needs it. A
            // real mouse does not drag while a finger owns the press.
            if (pressed_ && !fingerDown_) Drag(pointer_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            // Letting go of the mouse button must not end a press that a finger holds.
            if (!fingerDown_) {
                Release(viewport_.WindowToLayout(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_FINGERDOWN:
            if (fingerDown_) break;  // one touch at a time
            fingerDown_ = true;
            finger_ = event.tfinger.fingerId;
            Press(viewport_.NormalizedToLayout(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            // Other fingers are ignored by id, so a second touch cannot pull the drag to its own
            // position.
            if (fingerDown_ && event.tfinger.fingerId == finger_) {
                Drag(viewport_.NormalizedToLayout(event.tfinger.x, event.tfinger.y));
            }
            break;
        case SDL_FINGERUP:
            if (fingerDown_ && event.tfinger.fingerId == finger_) {
                // Released before fingerDown_ is cleared; from then on a new finger can start a
                // press.
                Release(viewport_.NormalizedToLayout(event.tfinger.x, event.tfinger.y));
                fingerDown_ = false;
            }
            break;
        case SDL_MOUSEWHEEL: {
            float dy = event.wheel.preciseY;
            float dx = event.wheel.preciseX;
            // A flipped wheel reports both axes reversed, so negating them restores the usual
            // direction: a dy of -1 becomes 1.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dx = -dx, dy = -dy;
            // Scrolling goes to the last known pointer position rather than one taken from the
            // wheel event.
            scene_.input().Scroll(pointer_, {dx, dy});
            break;
        }
        case SDL_TEXTINPUT: ui::Keyboard::Text(event.text.text); break;
        case SDL_KEYDOWN: HandleKey(event.key); break;
        case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
        case SDL_APP_WILLENTERBACKGROUND: engine_.SetPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: engine_.SetPaused(false); break;
        default: break;
    }
    // quit_ is not reset here, so after one quit request later events also return false.
    return !quit_;
}

void EventTranslator::Press(ui::Vec2 at) {
    pointer_ = at;
    pressed_ = true;
    ui::Keyboard::PressAt(at);
    scene_.input().Press(at);
}

void EventTranslator::Drag(ui::Vec2 at) {
    pointer_ = at;
    scene_.input().Drag(at);
}

void EventTranslator::Release(ui::Vec2 at) {
    pointer_ = at;
    // The press may already be over, for example when focus loss released it before the real
    // button-up arrived. Then just the position is updated, and the scene gets no second release.
    if (!pressed_) return;
    pressed_ = false;
    scene_.input().Release(at);
}

void EventTranslator::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // A finger or button held when the app leaves is let go, as a phone does.
            if (pressed_) Release(pointer_);
            // Forgets the finger as well, because its lifting may go unreported while the app is
            // away. If the flag stayed set, the next SDL_FINGERDOWN would be ignored.
            fingerDown_ = false;
            engine_.SetPaused(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: engine_.SetPaused(false); break;
        case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
        default: break;
    }
}

void EventTranslator::HandleKey(const SDL_KeyboardEvent& event) {
    ui::Key key;
    if (!ToKey(event.keysym.sym, key)) return;
    ui::KeyModifiers mods;
    mods.shift = (event.keysym.mod & KMOD_SHIFT) != 0;
    // The GUI modifier (Command on a Mac) counts as ctrl, so Command+C and Ctrl+C reach the
    // keyboard as the same shortcut.
    mods.ctrl = (event.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    // Letters matter only as shortcuts; typed letters come as text input.
    const bool letter = key == ui::Key::A || key == ui::Key::C || key == ui::Key::V || key == ui::Key::X;
    // A plain "a" stops here and arrives through SDL_TEXTINPUT instead; Ctrl+A goes on as a key.
    if (letter && !mods.ctrl) return;
    ui::Keyboard::KeyDown(key, mods);
}

}  // namespace window
