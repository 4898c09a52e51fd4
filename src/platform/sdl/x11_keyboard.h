// The keyboard of an X11 desktop as it is at this moment, asked of the X server itself: SDL
// knows the keys only once its window has the focus, and start-up asks before any window.
#pragma once

namespace vela::platform {

// Whether a Shift key is held on the X11 desktop; false without one (a Wayland-only desktop).
bool x11ShiftHeld();

}  // namespace vela::platform
