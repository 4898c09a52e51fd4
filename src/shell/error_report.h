// The error report: message boxes shown to the player, and the box without owner that
// several warnings use.
#pragma once

#include <string_view>

#include "engine.h"

namespace vela {

// The warning box owned by the game window (exclamation icon, OK), then the same title
// and message appended to the error log. On another thread than the engine's, the box
// waits in the engine's report sink for deliverReports.
void warnBox(Engine& engine, std::string_view message, std::string_view title);

// The engine's thread: shows the boxes other threads posted while the window exists (logs
// them alone after) and writes the log entries they posted.
void deliverReports(Engine& engine);

// A plain message box without owner window; nothing is logged.
platform::BoxAnswer showPlainBox(Engine& engine, std::string_view text, std::string_view caption,
                                 platform::BoxButtons buttons, platform::BoxIcon icon);

}  // namespace vela
