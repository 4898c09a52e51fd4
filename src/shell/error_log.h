// The error log: "save\vela_error.log" in the installation folder, one dated entry per
// call. Callable from any thread.
#pragma once

#include <string>
#include <string_view>

#include "engine.h"

namespace vela {

// Appends "YYYY/MM/DD hh:mm:ss\n" title "\n" message "\n\n" (plain text, never a format).
// When the file cannot be opened nothing is written and nothing is reported.
void logError(const Engine& engine, std::string_view title, std::string_view message);

// The host path of the log file for an installation folder.
std::string errorLogPath(const std::string& installFolder);

}  // namespace vela
