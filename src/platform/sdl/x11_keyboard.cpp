/*
 * Asks the X server for a bitmap of the whole keyboard and tests both Shift keys in it, over a
 * connection opened for that one question.
 */
#include "platform/sdl/x11_keyboard.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace vela::platform {

namespace {

constexpr int kKeymapBytes = 32;

// Key code 50 is bit 2 of byte 6; code 0 means that no key carries the keysym.
bool keyDown(const char (&keys)[kKeymapBytes], KeyCode code) {
    return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
}

}  // namespace

bool x11ShiftHeld() {
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    char keys[kKeymapBytes] = {};
    XQueryKeymap(display, keys);
    bool held = keyDown(keys, XKeysymToKeycode(display, XK_Shift_L)) || keyDown(keys, XKeysymToKeycode(display, XK_Shift_R));
    XCloseDisplay(display);
    return held;
}

}  // namespace vela::platform
