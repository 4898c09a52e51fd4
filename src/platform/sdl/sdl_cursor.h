// The mouse cursor over the game window: the system arrow and wait cursor, and the game's
// own cursors built from resources/ at twice their drawn size.
#pragma once

#include <SDL.h>

#include <array>

#include "platform/platform.h"
#include "platform/sdl/sdl_screen_window.h"

namespace vela::platform {

class SdlCursor final : public Cursor {
public:
    explicit SdlCursor(SdlScreenWindow& window) : window_(window) {}
    ~SdlCursor() override;
    SdlCursor(const SdlCursor&) = delete;
    SdlCursor& operator=(const SdlCursor&) = delete;
    void setVisible(bool visible) override;
    void setShape(int32_t shape) override;
    void moveTo(int32_t x, int32_t y) override;
    bool position(int32_t& x, int32_t& y) override;

private:
    SDL_Cursor* cursorFor(int32_t shape);

    SdlScreenWindow& window_;
    std::array<SDL_Cursor*, kCursorShapes> cursors_{};  // made on first use
};

}  // namespace vela::platform
