/*
 * Owns the SDL window, its renderer and one streaming texture, and connects them to the event
 * translator and the clipboard. Open builds these in order, and the destructor takes them down in
 * reverse. A resize seen while polling updates the viewport, which then decides where Present puts
 * the rendered surface.
 */
#include "platform/window/Window.h"

#include <SDL.h>

#include "platform/render/Surface.h"
#include "platform/ui/Keyboard.h"
#include "platform/window/EventTranslator.h"

namespace window {

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // Created as soon as SDL has started, so that the failure returns below run the destructor,
    // which frees whatever exists and balances the subsystem start.
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 160, 284);
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED);
    // Falls back to software drawing where no accelerated renderer can be made.
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        if (error) *error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    w->RefreshViewport();
    // SDL can start with text input already on; stopping it matches textInput_, which begins as
    // false.
    SDL_StopTextInput();
    // Copy and paste go through the desktop's clipboard while a window is open.
    ui::Keyboard::SetClipboard(
        [] {
            char* text = SDL_GetClipboardText();
            // The text is copied before SDL's buffer is freed, and a null result becomes an empty
            // string.
            std::string out = text ? text : "";
            SDL_free(text);
            return out;
        },
        [](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
    return w;
}

Window::~Window() {
    // The clipboard functions call SDL, so they are removed before its video subsystem stops.
    ui::Keyboard::SetClipboard(nullptr, nullptr);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::RefreshViewport() {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // If the output size cannot be read, one point is taken as one pixel.
    if (SDL_GetRendererOutputSize(renderer_, &dw, &dh) != 0) {
        dw = ww;
        dh = wh;
    }
    viewport_.Update(ww, wh, dw, dh);
}

bool Window::minimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

bool Window::PollEvents(EventTranslator& translator) {
    SDL_Event event;
    bool running = true;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                              event.window.event == SDL_WINDOWEVENT_RESIZED)) {
            // Refreshed before the event is handled, so that later pointer events in the queue are
            // mapped with the new size.
            RefreshViewport();
        }
        // Handle stands first in the && so that events after a quit request are still delivered.
        running = translator.Handle(event) && running;
    }
    return running;
}

void Window::Present(const render::Surface& surface) {
    // The texture is reused until the surface size changes. After a failed creation texture_ is
    // null, so the next call tries again.
    if (!texture_ || textureWidth_ != surface.width() || textureHeight_ != surface.height()) {
        if (texture_) SDL_DestroyTexture(texture_);
        // SDL_UpdateTexture copies without converting, so the surface's pixels must be in this
        // format.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     surface.width(), surface.height());
        textureWidth_ = surface.width();
        textureHeight_ = surface.height();
    }
    SDL_SetRenderDrawColor(renderer_, 12, 14, 18, 255);
    SDL_RenderClear(renderer_);
    if (texture_) {
        SDL_UpdateTexture(texture_, nullptr, surface.data(), surface.stride());
        // Drawn at its own size, one surface pixel to one output pixel; the cleared colour shows
        // around it.
        const SDL_Rect target{viewport_.offsetX(), viewport_.offsetY(), surface.width(), surface.height()};
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    }
    SDL_RenderPresent(renderer_);
}

void Window::SetTextInput(bool wanted) {
    // The host calls this on each pass of its loop, so an unchanged wish must not restart text
    // input.
    if (wanted == textInput_) return;
    textInput_ = wanted;
    if (wanted) SDL_StartTextInput();
    else SDL_StopTextInput();
}

void Window::SetTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

}  // namespace window
