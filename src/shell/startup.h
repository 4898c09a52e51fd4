// Start-up and shut-down: from the first log entry to the last, around the main loop.
#pragma once

#include <string>
#include <vector>

#include "engine.h"

namespace vela {

// Exit codes of the program.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitRefused = 1;  // another copy runs

// Where start-up leaves the process.
enum class StartupNext {
    MainLoop,  // the first task is loaded: run the main loop, then the end steps
    EndSteps,  // the game could not start (the reason was shown): the end steps only
    ExitNow,   // leave at once with exitCode, without the end steps
};

struct StartupResult {
    StartupNext next = StartupNext::MainLoop;
    int exitCode = kExitNormal;
    explicit operator bool() const { return next == StartupNext::MainLoop; }
};

// Applies the game's own command-line tokens (-cd NAME, -v N, -w); others are ignored.
void applyGameOptions(Engine& engine, const std::vector<std::string>& tokens);

// Runs the game in `engine.shell.exeFolder`: start-up, the main loop, shut-down. Returns
// the process's exit code.
int runGame(Engine& engine, const std::vector<std::string>& gameTokens);

// The start-up steps up to the main loop. runGame uses it; tests may call it to run the main
// loop themselves (and endGame after it, unless it says ExitNow).
StartupResult startGame(Engine& engine, const std::vector<std::string>& gameTokens);

// The end steps: the single-instance lock is let go, the last log entry.
void endGame(Engine& engine);

}  // namespace vela
