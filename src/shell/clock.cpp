/*
 * Derives game time from the host counter: a base game time plus the host time since that base,
 * multiplied by the speed.
 */
#include "shell/clock.h"

namespace vela {

namespace {

int64_t hostMs(Engine& engine) {
    platform::Clock& clock = engine.platform.clock();
    return clock.counter() * 1000 / clock.frequency();
}

int64_t gameMs(const ShellState& shell, int64_t host) {
    return shell.clockBaseGameMs + (host - shell.clockBaseHostMs) * shell.clockSpeed;
}

}  // namespace

int32_t clockMs(Engine& engine) { return static_cast<int32_t>(gameMs(engine.shell, hostMs(engine)) & 0x7FFFFFFF); }

void setClockSpeed(Engine& engine, int32_t speed) {
    ShellState& shell = engine.shell;
    int64_t host = hostMs(engine);
    // Worked out at the old speed before the base moves, so the game time doesn't jump at the
    // change.
    shell.clockBaseGameMs = gameMs(shell, host);
    shell.clockBaseHostMs = host;
    shell.clockSpeed = speed;
}

}  // namespace vela
