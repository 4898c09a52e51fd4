// The subcommands of vela-tool (`vela-tool NAME ARGUMENTS...`) and their exit codes.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace vela::tools {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // bad input, unreadable or unwritable files
inline constexpr int kExitUsage = 2;    // wrong arguments: vela-tool prints the usage

// Runs a subcommand with the arguments after its name; messages go to `err`.
using ToolCommandRunner = int (*)(std::span<const std::string_view> arguments, std::ostream& out,
                                  std::ostream& err);

struct ToolCommand {
    std::string_view name;
    std::string_view usage;  // its lines of the usage text, each starting with the name
    ToolCommandRunner run;
};

}  // namespace vela::tools
