// The input method on SDL2: SDL's text input stays on so that typed characters arrive; the
// open state is the game's own, and the composition window follows imepos.
#pragma once

#include "platform/platform.h"
#include "platform/sdl/sdl_screen_window.h"

namespace vela::platform {

class SdlInputMethod final : public InputMethod {
public:
    explicit SdlInputMethod(SdlScreenWindow& window) : window_(window) {}
    bool isOpen() override { return open_; }
    void setOpen(bool open) override;
    // SDL shows no status window of its own.
    void closeStatusWindow() override {}
    void placeComposition(int32_t x, int32_t y) override;

private:
    SdlScreenWindow& window_;
    bool open_ = false;
};

}  // namespace vela::platform
