// Message boxes on SDL2, over the game window when they belong to it.
#pragma once

#include <SDL.h>

#include "platform/platform.h"
#include "platform/sdl/sdl_screen_window.h"

namespace vela::platform {

class SdlDialogs final : public Dialogs {
public:
    explicit SdlDialogs(SdlScreenWindow& window) : window_(window) {}
    BoxAnswer messageBox(const MessageBoxRequest& request) override;

private:
    SdlScreenWindow& window_;
};

}  // namespace vela::platform
