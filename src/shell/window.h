// The game window: creation, the message pump and the window procedure, and its
// destruction, which releases everything the engine holds.
#pragma once

#include "engine.h"

namespace vela {

bool createMainWindow(Engine& engine);

// Removes and handles every waiting event of the window system, and brings the window to
// the front when another copy of the program asked for it; never waits.
void pumpMessages(Engine& engine);

// Destroys the window: the quit state becomes 2 and the interpreter stops at its next
// check. The release of the engine's objects follows once the running command and task
// have returned to the main loop (releaseEverything), so that nothing is freed under them.
void destroyMainWindow(Engine& engine);

// The release order of the window's destruction: the display's surfaces, tasks, frames,
// global variables, the screen, the sound slots, the value pool, the sound device, the script
// cache; then the desktop's own display mode comes back after full screen. Runs once.
void releaseEverything(Engine& engine);

// The close confirmation box; true when the player chose OK.
bool confirmClose(Engine& engine);

}  // namespace vela
