// The millisecond clock every timed operation uses.
#pragma once

#include <cstdint>

#include "engine.h"

namespace vela {

// Milliseconds of the high-resolution counter, the low 31 bits: never negative, wraps
// after about 24.8 days. Compare two times by the sign of their difference. While the player
// fast-forwards, it runs engine.shell.clockSpeed times as fast, and never goes back.
int32_t clockMs(Engine& engine);

// Changes the pace of the game clock from now on (1: the host's own).
void setClockSpeed(Engine& engine, int32_t speed);

// The signed difference a - b of two clock values, wrapping as 32-bit numbers do.
constexpr int32_t clockDifference(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace vela
