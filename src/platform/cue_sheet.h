// What the program reads of a cue sheet itself: the files it names, so that a sheet made on
// Windows finds its BIN file whatever the letter case, and only beside itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vela::platform {

struct CueSheet {
    std::vector<std::string> files;  // as the FILE lines name them, in order
    int32_t tracks = 0;              // TRACK lines
};

// The FILE names (quoted or not) and the count of TRACK lines; none for a text that has no
// FILE line or a FILE line without a name. Keywords are matched without regard to case.
std::optional<CueSheet> parseCueSheet(std::string_view text);

// The last component of a name a cue sheet gives (after the last slash or backslash).
std::string_view cueFileBaseName(std::string_view name);

}  // namespace vela::platform
