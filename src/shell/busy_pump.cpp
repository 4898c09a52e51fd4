/*
 * Decides, by a command count and then by the clock, when a running task lets messages in.
 */
#include "shell/busy_pump.h"

#include "engine.h"
#include "shell/window.h"

namespace vela {

void beginBusyWatch(BusyPump& pump) {
    pump.commandsLeft = kCommandsPerBusyCheck;
    pump.lastPump = std::chrono::steady_clock::now();
}

void checkBusyTask(Engine& engine, BusyPump& pump) {
    pump.commandsLeft = kCommandsPerBusyCheck;
    const auto now = std::chrono::steady_clock::now();
    if (now - pump.lastPump < kBusyHandOverMs) return;
    // Set before pumping, so the time the pump takes counts towards the next hand-over.
    pump.lastPump = now;
    pumpMessages(engine);
}

}  // namespace vela
