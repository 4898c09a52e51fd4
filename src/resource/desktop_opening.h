// What shellexec hands to the desktop's opener. A game folder is untrusted, so a game may
// open only a web or mail address (http, https, mailto) or a document inside the game folder
// that is not a program (no run bit, no executable or script header, a document's file name
// ending), and only after the player has seen exactly what will be opened and agreed. It
// never starts a program and never passes the game's parameters to anything. Every refusal
// writes one error-log entry naming the target.
#pragma once

#include <string_view>

#include "engine.h"

namespace vela {

// The player setting that lets a game open addresses and documents without the box ("yes").
inline constexpr const char* kOpenWithoutAskingSetting = "open-without-asking";

// Asks the player (unless the game may open without asking) and opens the target with the
// desktop; nothing when it may not be opened or the player declines.
void openWithDesktop(Engine& engine, std::string_view fileCp932);

}  // namespace vela
