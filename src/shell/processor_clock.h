// The processor's clock, measured on a thread of its own from start-up on, so that the
// measurement (50 ms of watching the time-stamp counter) does not hold the first frame back.
#pragma once

#include <cstdint>

#include "shell/shell_state.h"

namespace vela {

// Starts the measurement, unless the run must repeat exactly (cpuClockKHz then stays).
void startClockMeasurement(ShellState& shell);

// cpuClockKHz, once the measurement has ended (waiting for it the first time if need be).
int32_t processorClockKHz(ShellState& shell);

}  // namespace vela
