// The joysticks on SDL2, read in the units of the original joystick service.
#pragma once

#include <SDL.h>

#include <array>

#include "platform/platform.h"

namespace vela::platform {

class SdlJoysticks final : public Joysticks {
public:
    ~SdlJoysticks() override;
    int32_t deviceCount() override;
    bool read(int32_t id, JoystickReading& reading) override;

private:
    static constexpr int32_t kJoysticks = 2;
    std::array<SDL_Joystick*, kJoysticks> open_{};
};

}  // namespace vela::platform
