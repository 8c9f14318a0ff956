#include "platform/window/Window.h"

#include <SDL.h>
#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "platform/render/Surface.h"
#include "platform/ui/Keyboard.h"
#include "platform/window/EventTranslator.h"

namespace window {

namespace {

bool CtypeIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// SDL's title call writes _NET_WM_NAME through Xlib's UTF-8 conversion, which the "C" character
// locale of a program that never set one does not support: the window would keep its first
// title there and show the new one only in the legacy WM_NAME, as raw bytes. The character
// classes of the desktop's locale (or C.UTF-8) make it work; numbers and messages stay "C".
void UseUtf8Characters() {
    if (CtypeIsUtf8()) return;
    if (std::setlocale(LC_CTYPE, "") && CtypeIsUtf8()) return;
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    UseUtf8Characters();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 160, 284);
    // The picture is drawn by cairo and only copied to the window: SDL's software renderer does
    // that as fast as a GL one and keeps a GL driver (on a desktop without a GPU a whole
    // software rasteriser with its threads and tens of MB) out of the process.
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED);
    if (!w->renderer_) {
        if (error) *error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    w->RefreshViewport();
    SDL_StopTextInput();
    // Copy and paste go through the desktop's clipboard while a window is open.
    ui::Keyboard::SetClipboard(
        [] {
            char* text = SDL_GetClipboardText();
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

bool Window::PollEvents(EventTranslator& translator, int waitMilliseconds) {
    SDL_Event event;
    bool running = true;
    hadEvents_ = false;
    bool have = waitMilliseconds > 0 ? SDL_WaitEventTimeout(&event, waitMilliseconds) != 0 : SDL_PollEvent(&event) != 0;
    for (; have; have = SDL_PollEvent(&event) != 0) {
        hadEvents_ = true;
        if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: RefreshViewport(); [[fallthrough]];
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: needsRedraw_ = true; break;
                default: break;
            }
        }
        running = translator.Handle(event) && running;
    }
    return running;
}

void Window::Present(const render::Surface& surface) {
    if (!texture_ || textureWidth_ != surface.width() || textureHeight_ != surface.height()) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     surface.width(), surface.height());
        textureWidth_ = surface.width();
        textureHeight_ = surface.height();
    }
    SDL_SetRenderDrawColor(renderer_, 12, 14, 18, 255);
    SDL_RenderClear(renderer_);
    if (texture_) {
        SDL_UpdateTexture(texture_, nullptr, surface.data(), surface.stride());
        const SDL_Rect target{viewport_.offsetX(), viewport_.offsetY(), surface.width(), surface.height()};
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    }
    SDL_RenderPresent(renderer_);
    needsRedraw_ = false;
}

void Window::Raise() {
    if (!window_) return;
    SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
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
