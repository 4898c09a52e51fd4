// The saved-variable files of the file commands (fsave writes whole variables into a file,
// fload reads them back) as text a person can read and edit, and back, byte for byte:
//
//   form encoded              the file's form: encoded (game data) or plain
//   scalar                    a variable: scalar, array N, or table ROWS COLUMNS
//     int 42                  its elements, one a line, row by row:
//     real 1.5                  int, real, string "text" (the terminating zero not shown),
//     string "はい\n"           empty, void, variable N, reference, label N, labeldiff N,
//                               chars "..." (a string without its terminating zero),
//                               real-bits 0xHHHHHHHH (a float %.9g cannot give back), type N
//   bytes 0a0b                whatever follows the variables that is not one
//
// Lines starting with # are comments. Strings are UTF-8 in the text and code page 932 in the
// file; escapes \" \\ \n \r \t and \xHH give any byte, and characters that would not come back
// the same (the few with two codes) are written as escapes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vela::tools {

// The text of a file's plain contents (the encoded form already decoded).
std::string savedVariablesText(std::span<const uint8_t> contents, bool encoded);

struct SavedVariablesFile {
    std::vector<uint8_t> contents;  // plain
    bool encoded = false;
};

// The file a text describes; none with `error` ("line N: ...") for a text that is not one.
std::optional<SavedVariablesFile> savedVariablesFromText(std::string_view text, std::string& error);

}  // namespace vela::tools
