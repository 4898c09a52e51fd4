// The error log: one dated entry per call, in code page 932 with CR LF line ends, appended to
// "save\vela_error.log" in the installation folder. Where that cannot be written (no save
// folder, a disc, a read-only installation) the entry goes to
// $XDG_STATE_HOME/Tolvar/<save folder name>/vela_error.log instead. A log that would grow past
// kErrorLogLimit bytes is first renamed to "vela_error.old.log" (replacing the one before), so
// a log never holds more than twice the limit. Callable from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine.h"

namespace vela {

inline constexpr uint64_t kErrorLogLimit = 1 << 20;

// Appends "YYYY/MM/DD hh:mm:ss\n" title "\n" message "\n\n" (plain text, never a format).
// With engine.shell.verboseLog the entry is also written to standard error in UTF-8. When no
// place can be written nothing is written and nothing is reported.
void logError(const Engine& engine, std::string_view title, std::string_view message);

// The host path of the log file in an installation folder.
std::string errorLogPath(const std::string& installFolder);

// The host path of the log when the installation folder cannot take it.
std::string fallbackErrorLogPath(const Engine& engine);

}  // namespace vela
