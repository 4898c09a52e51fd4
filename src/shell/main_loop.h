// The main loop: script tasks, the screen update and the one idle sleep, pass by pass.
#pragma once

#include "engine.h"

namespace vela {

// Runs until the first task has ended or the window is destroyed (or the clock passes
// the run limit of the command line); then destroys the window and releases everything.
void mainLoop(Engine& engine);

}  // namespace vela
