#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <string_view>

namespace vela::platform {

namespace {

constexpr const char* kWindowClass = "Lumerant";

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::open(const SdlWindowOptions& options, std::string& error) {
    // Closing the window asks the game (a close event), it does not quit on its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the program's own handlers (stop_signals.h) take them
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // The game window's class, which desktops group and remember windows by (a class the
    // user set in the environment stays).
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing; unless the user asked
    // for one of them, that is no display.
    std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    bool chosenByUser = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    if (!chosenByUser && (driver == "offscreen" || driver == "dummy")) {
        SDL_Quit();
        error = "no X11 or Wayland display";
        return nullptr;
    }
    return std::unique_ptr<SdlPlatform>(new SdlPlatform(options));
}

SdlPlatform::SdlPlatform(const SdlWindowOptions& options)
    : window_(options, pending_),
      dialogs_(window_, options),
      events_(window_, pending_, dialogs_),
      cursor_(window_),
      inputMethod_(window_) {
    SDL_StartTextInput();
}

SdlPlatform::~SdlPlatform() {
    window_.destroy();
    SDL_Quit();
}

}  // namespace vela::platform
