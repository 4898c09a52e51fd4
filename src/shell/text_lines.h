// The first lines of a small text file written on the original system, as its start-up
// reads them: each without its line end (line feed or carriage return and line feed) and at
// most a fixed number of bytes long; the rest of a longer line is passed over.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vela {

inline constexpr size_t kStartupLineBytes = 255;  // a line buffer of 256 bytes with its zero

enum class TextLinesStatus { Missing, Read, Unreadable };

struct TextLines {
    TextLinesStatus status = TextLinesStatus::Missing;
    std::vector<std::string> lines;  // at most the count asked for; fewer for a shorter file
};

// Reads up to `count` lines of the file at the host path.
TextLines readTextLines(const std::string& hostPath, size_t count);

}  // namespace vela
