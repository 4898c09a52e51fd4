/*
 * Turns the platform counter into milliseconds, multiplying before dividing so that sub-second
 * ticks survive.
 */
#include "shell/clock.h"

namespace vela {

int32_t clockMs(Engine& engine) {
    platform::Clock& clock = engine.platform.clock();
    int64_t milliseconds = clock.counter() * 1000 / clock.frequency();
    return static_cast<int32_t>(milliseconds & 0x7FFFFFFF);
}

}  // namespace vela
