#pragma once
// The desktop stand-in for the phone screen: one resizable SDL window showing the rendered
// layout, scaled to fit and letterboxed, drawn at the window's full pixel density.

#include <memory>
#include <string>

#include "platform/window/Viewport.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace render {
class Surface;
}

namespace window {

class EventTranslator;

struct WindowOptions {
    std::string title = "Quibbix";
    int width = 540;
    int height = 960;
};

class Window {
public:
    // Null (and *error set) when there is no display or SDL cannot make a window.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands every waiting event to the translator; false once the app should quit. With a
    // wait above 0 it first sleeps until an event arrives or that many milliseconds pass.
    bool PollEvents(EventTranslator& translator, int waitMilliseconds = 0);
    // Whether the last PollEvents handed over any event, and whether the window's picture was
    // lost or changed size since the last Present (it must be drawn again).
    bool hadEvents() const { return hadEvents_; }
    bool needsRedraw() const { return needsRedraw_; }
    // Re-reads window and drawable sizes (after a resize).
    void RefreshViewport();
    const Viewport& viewport() const { return viewport_; }
    bool minimized() const;

    // Shows a surface of viewport().layoutPixelWidth() x layoutPixelHeight() pixels.
    void Present(const render::Surface& surface);
    // Asks the system for text input (an on-screen keyboard or an input method) or stops.
    void SetTextInput(bool wanted);
    void SetTitle(const std::string& title);
    // Brings the window to the front (restored when minimised) and gives it the input focus.
    void Raise();

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool textInput_ = false;
    bool hadEvents_ = false;
    bool needsRedraw_ = true;
    Viewport viewport_;
};

}  // namespace window
