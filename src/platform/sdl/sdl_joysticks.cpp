/*
 * Reads joysticks on demand through SDL handles that are opened at the first read and kept in
 * open_ for later ones. A read refreshes SDL's state, then fills a fresh reading with axes, the
 * first hat and a button mask.
 */
#include "platform/sdl/sdl_joysticks.h"

namespace vela::platform {

namespace {

constexpr int32_t kAxes = 6;
constexpr int32_t kButtons = 32;

// SDL's -32768..32767 as 0..65535, the centre at 32768.
uint32_t axisValue(int16_t value) { return static_cast<uint32_t>(int32_t{value} + 32768); }

// The hat as hundredths of a degree clockwise from forward.
uint32_t povOf(uint8_t hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return JoystickReading::kPovCentred;
    }
}

}  // namespace

SdlJoysticks::~SdlJoysticks() {
    for (SDL_Joystick* joystick : open_) {
        if (joystick) SDL_JoystickClose(joystick);
    }
}

// Counts what SDL lists, while read serves ids 0 and 1 alone.
int32_t SdlJoysticks::deviceCount() { return SDL_NumJoysticks(); }

bool SdlJoysticks::read(int32_t id, JoystickReading& reading) {
    if (id < 0 || id >= kJoysticks || id >= SDL_NumJoysticks()) return false;
    SDL_Joystick*& joystick = open_[static_cast<size_t>(id)];
    // An unplugged stick's handle stays non-null, so it is closed here and the id opened anew.
    if (joystick && !SDL_JoystickGetAttached(joystick)) {
        SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
    if (!joystick) joystick = SDL_JoystickOpen(id);
    if (!joystick) return false;
    // The getters below return the state of the last update.
    SDL_JoystickUpdate();
    // Axes, hat or buttons that the device lacks keep the defaults.
    reading = JoystickReading{};
    int32_t axes = std::min(kAxes, SDL_JoystickNumAxes(joystick));
    for (int32_t axis = 0; axis < axes; ++axis) reading.axes[axis] = axisValue(SDL_JoystickGetAxis(joystick, axis));
    if (SDL_JoystickNumHats(joystick) > 0) reading.pov = povOf(SDL_JoystickGetHat(joystick, 0));
    int32_t buttons = std::min(kButtons, SDL_JoystickNumButtons(joystick));
    for (int32_t button = 0; button < buttons; ++button) {
        // Button 0 sets bit 0 and button 5 sets 32; the cap of 32 buttons keeps the shift within
        // the mask.
        if (SDL_JoystickGetButton(joystick, button)) reading.buttons |= 1u << button;
    }
    return true;
}

}  // namespace vela::platform
