/*
 * Passes the desktop clipboard's text through SDL as std::string, copying it out before SDL's
 * buffer is freed.
 */
#include "platform/window/SdlClipboard.h"

#include <SDL.h>

namespace window {

bool SdlClipboard::SetText(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

std::string SdlClipboard::GetText() const {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

}  // namespace window
