// vela-tool save: `save decode IN OUT` turns an encoded game-data file into its plain
// contents, `save encode IN OUT` turns any file into the encoded form. Damaged input is
// refused with a message and nothing is written; an existing OUT is replaced only with
// --force. `save show IN` prints a saved-variable file as text, `save read TEXT OUT` writes it
// back (see saved_variable_text.h).
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace vela::tools {

inline constexpr std::string_view kSaveToolUsage =
    "save decode [--force] IN OUT   decode an encoded game-data file into its plain contents\n"
    "save encode [--force] IN OUT   encode a file into the encoded game-data form\n"
    "save show IN                   a saved-variable file (fsave's layout) as text to edit\n"
    "save read [--force] TEXT OUT   the file such a text describes, in the form it names\n";

int runSaveTool(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

}  // namespace vela::tools
