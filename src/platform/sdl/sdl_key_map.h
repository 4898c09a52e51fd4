// SDL's scancodes (the physical keys) as the Windows virtual-key codes that the scripts test.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace vela::platform {

// 0 for a key that has no virtual-key code.
uint8_t virtualKeyOf(SDL_Scancode scancode);

}  // namespace vela::platform
