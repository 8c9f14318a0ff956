#pragma once
// Turns SDL events into what the app understands: mouse buttons and fingers become press,
// drag and release in layout units; the wheel scrolls what is under the pointer; typed text
// and editing keys go to the keyboard focus; focus loss and minimising pause the app (it goes
// to the background) and their reverse resumes it; closing asks the loop to quit.
// Pure translation: it needs no display, so tests feed it hand-made events.

#include <SDL_events.h>

#include "platform/window/Viewport.h"

namespace engine {
class Engine;
}
namespace ui {
class Scene;
}

namespace window {

class EventTranslator {
public:
    EventTranslator(engine::Engine& engine, ui::Scene& scene, const Viewport& viewport)
        : engine_(engine), scene_(scene), viewport_(viewport) {}

    // Returns false when the event asks the app to quit.
    bool Handle(const SDL_Event& event);
    bool quitRequested() const { return quit_; }
    bool pressed() const { return pressed_; }

private:
    void Press(ui::Vec2 at);
    void Drag(ui::Vec2 at);
    void Release(ui::Vec2 at);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void HandleKey(const SDL_KeyboardEvent& event);

    engine::Engine& engine_;
    ui::Scene& scene_;
    const Viewport& viewport_;
    bool pressed_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
    ui::Vec2 pointer_;
    bool quit_ = false;
};

}  // namespace window
