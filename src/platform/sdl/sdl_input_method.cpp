/*
 * Keeps the game's open state apart from SDL's text input, which stays on even when closing, and
 * gives SDL compositions a one-point anchor.
 */
#include "platform/sdl/sdl_input_method.h"

#include <SDL.h>

namespace vela::platform {

void SdlInputMethod::setOpen(bool open) {
    open_ = open;
    if (!SDL_IsTextInputActive()) SDL_StartTextInput();
}

void SdlInputMethod::placeComposition(int32_t x, int32_t y) {
    int32_t windowX = 0, windowY = 0;
    window_.windowPointOf(x, y, windowX, windowY);
    SDL_Rect rect{windowX, windowY, 1, 1};
    SDL_SetTextInputRect(&rect);
}

}  // namespace vela::platform
