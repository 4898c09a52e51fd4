// vela-tool save: `save decode IN OUT` turns an encoded game-data file into its plain
// contents, `save encode IN OUT` turns any file into the encoded form. Damaged input is
// refused with a message and nothing is written; an existing OUT is replaced only with
// --force.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace vela::tools {

inline constexpr std::string_view kSaveToolUsage =
    "save decode [--force] IN OUT   decode an encoded game-data file into its plain contents\n"
    "save encode [--force] IN OUT   encode a file into the encoded game-data form\n";

int runSaveTool(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

}  // namespace vela::tools
