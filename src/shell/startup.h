// Start-up and shut-down: from the first log entry to the last, around the main loop.
#pragma once

#include <string>
#include <vector>

#include "engine.h"

namespace vela {

// Applies the game's own command-line tokens (-cd NAME, -v N, -w); others are ignored.
void applyGameOptions(Engine& engine, const std::vector<std::string>& tokens);

// Runs the game in `engine.shell.exeFolder`: start-up, the main loop, shut-down. Returns
// the process's exit code.
int runGame(Engine& engine, const std::vector<std::string>& gameTokens);

// The start-up steps up to the first task; false when the game cannot start (the reason
// was shown). runGame uses it; tests may call it to run the main loop themselves.
bool startGame(Engine& engine, const std::vector<std::string>& gameTokens);

// The end steps: the last log entry.
void endGame(Engine& engine);

}  // namespace vela
