// The display-mode layer on SDL2: the desktop keeps its mode. The game screen's size is
// offered among the desktop's modes, and "changing" to it is only recorded: the window then
// covers the display as a borderless full-screen window with the screen magnified.
#pragma once

#include <optional>

#include "platform/platform.h"

namespace vela::platform {

class SdlDisplayModes final : public DisplayModes {
public:
    std::vector<DisplayMode> modes(int32_t screenWidth, int32_t screenHeight) override;
    ModeChange change(const DisplayMode& mode) override;
    void restoreDesktop() override { changed_.reset(); }
    DisplayMode current() override { return changed_ ? *changed_ : desktop(); }
    DisplayMode desktop() override;
    void virtualDesktopSize(int32_t& width, int32_t& height) override;

private:
    std::optional<DisplayMode> changed_;
};

}  // namespace vela::platform
