// vela-tool pack: builds, lists and unpacks archives (the .atm/.nme/.det files a game reads
// its resources from). Host file names are UTF-8, member names inside the archive code
// page 932 with backslashes between folders.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace vela::tools {

inline constexpr std::string_view kPackToolUsage =
    "pack create [--force] OUT_BASE DIR   pack every file below DIR into OUT_BASE.atm/.nme/.det\n"
    "pack list BASE                       print NAME<TAB>STORED<TAB>UNPACKED for every member\n"
    "pack extract [--force] BASE OUTDIR   write every member to a file below OUTDIR\n"
    "pack put BASE MEMBER FILE            replace the member MEMBER (bg\\title.bmp) by FILE, or add it\n";

int runPackTool(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

}  // namespace vela::tools
