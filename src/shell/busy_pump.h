// A task that runs a long while without waiting still lets the window's events in: the
// interpreter counts the commands it runs and, once a pass has run for kBusyHandOverMs,
// hands over to the message pump every kBusyHandOverMs, as the main loop would between
// passes. So the close button, and whatever else the pump looks at, works in a busy game
// as it does in one that waits. A pass that waits before then is never interrupted.
#pragma once

#include <chrono>
#include <cstdint>

namespace vela {

struct Engine;

inline constexpr int32_t kCommandsPerBusyCheck = 1024;  // the clock is read this seldom
inline constexpr std::chrono::milliseconds kBusyHandOverMs{20};

struct BusyPump {
    int32_t commandsLeft = kCommandsPerBusyCheck;
    std::chrono::steady_clock::time_point lastPump{};  // the pass's start or the last hand-over
};

// The main loop has just pumped: a pass begins.
void beginBusyWatch(BusyPump& pump);

// Reads the clock and hands over to the message pump when the time has come.
void checkBusyTask(Engine& engine, BusyPump& pump);

// Called by the interpreter after each command and call.
inline void countTaskCommand(Engine& engine, BusyPump& pump) {
    if (--pump.commandsLeft <= 0) [[unlikely]] checkBusyTask(engine, pump);
}

}  // namespace vela
