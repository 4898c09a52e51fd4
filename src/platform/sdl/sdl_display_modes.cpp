/*
 * Reads the first display's modes and format, and the bounds of all displays, from SDL. change
 * stores its argument in changed_, which current then reports until restoreDesktop clears it;
 * modes and desktop keep asking SDL.
 */
#include "platform/sdl/sdl_display_modes.h"

#include <SDL.h>

#include <algorithm>

namespace vela::platform {

namespace {

constexpr int kPrimaryDisplay = 0;

DisplayMode modeOf(const SDL_DisplayMode& mode) {
    return DisplayMode{mode.w, mode.h, static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format))};
}

}  // namespace

std::vector<DisplayMode> SdlDisplayModes::modes(int32_t screenWidth, int32_t screenHeight) {
    std::vector<DisplayMode> list;
    int count = SDL_GetNumDisplayModes(kPrimaryDisplay);
    // A negative count, SDL's sign of failure, skips the loop, and the list then holds just the
    // entry added below.
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(kPrimaryDisplay, i, &mode) == 0) list.push_back(modeOf(mode));
    }
    list.push_back(DisplayMode{screenWidth, screenHeight, desktop().depth});
    return list;
}

ModeChange SdlDisplayModes::change(const DisplayMode& mode) {
    changed_ = mode;
    return ModeChange::Successful;
}

DisplayMode SdlDisplayModes::desktop() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(kPrimaryDisplay, &mode) != 0) return DisplayMode{};
    DisplayMode desktopMode = modeOf(mode);
    // A 24-bit X visual is stored in 32-bit pixels, which is what the game asks about.
    if (desktopMode.depth == 24) desktopMode.depth = 32;
    return desktopMode;
}

void SdlDisplayModes::virtualDesktopSize(int32_t& width, int32_t& height) {
    // SDL_UnionRect ignores an empty rectangle, so this start value adds nothing. Displays of
    // 1920×1080 and 1280×1024 side by side, tops level, give 3200×1080.
    SDL_Rect all{0, 0, 0, 0};
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(display, &bounds) != 0) continue;
        SDL_UnionRect(&all, &bounds, &all);
    }
    width = all.w;
    height = all.h;
}

}  // namespace vela::platform
