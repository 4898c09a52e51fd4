// vela-tool registry: reads and edits this system's stand-in for the registry keys
// "software\Tolvar\NAME" that games read at start-up, and imports the values of a registry
// export made on the original system (by its registry editor, in either export form).
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace vela::tools {

inline constexpr std::string_view kRegistryToolUsage =
    "registry list NAME               print the values of the key software\\Tolvar\\NAME\n"
    "registry get NAME VALUE          print one value's data\n"
    "registry set NAME VALUE DATA     set a text value (made when missing)\n"
    "registry import FILE.reg [NAME]  take the Software\\Tolvar keys of a registry export (or only NAME)\n";

// The keys live below the user's configuration folder.
int runRegistryTool(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

// The same with the keys below `configFolder`.
int runRegistryToolIn(const std::string& configFolder, std::span<const std::string_view> arguments,
                      std::ostream& out, std::ostream& err);

}  // namespace vela::tools
